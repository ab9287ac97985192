/*
 * Puts up an unmanaged window and draws a picture into it once, all from the constructor. The
 * window is created, classed, named and mapped first, then a client-side image is filled in the
 * server's layout and sent. All requests go over one connection, which the server handles in
 * order, so the put finds the window already mapped. The connection stays the caller's and must
 * outlive the object, because the destructor still sends requests on it.
 */
#include "x11picturewindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "x11windows.h"

namespace hoverkin {

X11PictureWindow::X11PictureWindow(Display* display, int x, int y, const TBitmap& picture,
                                   std::string_view name, std::string_view instance,
                                   std::string_view class_name)
    : display_(display) {
  const auto w = static_cast<unsigned>(picture.Width()),
             h = static_cast<unsigned>(picture.Height());
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  // With no background the server paints nothing at mapping, so no blank rectangle flashes before
  // the picture.
  attrs.background_pixmap = None;
  window_ = XCreateWindow(display, DefaultRootWindow(display), x, y, w, h, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attrs);
  SetWindowClass(display, static_cast<XWindowId>(window_), instance, class_name);
  // A string_view need not end in a null character, which XStoreName relies on.
  std::string text(name);
  XStoreName(display, window_, text.c_str());
  XMapRaised(display, window_);

  // The picture in the server's own pixel layout, whatever the visual.
  const int screen = DefaultScreen(display);
  // The final 0 lets Xlib work out bytes_per_line from the width and the 32-bit padding, so the
  // pixels can be allocated only afterwards.
  XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                               static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                               nullptr, w, h, 32, 0);
  if (image) {
    // From malloc, because XDestroyImage releases the data with the C library's free.
    image->data =
        static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * h));
    const Visual* v = DefaultVisual(display, screen);
    if (image->data && image->depth == 24 && image->bits_per_pixel == 32 &&
        image->byte_order == LSBFirst && v->red_mask == 0xFF0000 && v->green_mask == 0x00FF00 &&
        v->blue_mask == 0x0000FF) {
      // The picture's own layout: its rows as they are (the top byte is no colour's).
      for (int py = 0; py < picture.Height(); ++py) {
        std::memcpy(image->data + static_cast<std::ptrdiff_t>(py) * image->bytes_per_line,
                    picture.Row(py), static_cast<std::size_t>(picture.Width()) * sizeof(Pixel));
      }
    } else if (image->data) {
      // Each channel scaled into its mask (a true-colour visual; others get grey levels).
      const auto into = [](unsigned long value, unsigned long mask) {
        if (!mask) return 0ul;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long top = mask >> shift;
        // Adding 127 rounds to nearest. With mask 0xF800, shift is 11 and top is 31, so 128 gives
        // 4095 / 255 = 16, stored as 0x8000.
        return ((value * top + 127) / 255) << shift;
      };
      for (int py = 0; py < picture.Height(); ++py) {
        for (int px = 0; px < picture.Width(); ++px) {
          const Pixel p = picture.At(px, py);
          const unsigned long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
          // Without a red mask the mean decides: 128 gives white, 127 black.
          XPutPixel(image, px, py,
                    v->red_mask
                        ? into(r, v->red_mask) | into(g, v->green_mask) | into(b, v->blue_mask)
                        : ((r + g + b) / 3 > 127 ? WhitePixel(display, screen)
                                                 : BlackPixel(display, screen)));
        }
      }
    }
    if (image->data) {
      GC gc = XCreateGC(display, window_, 0, nullptr);
      XPutImage(display, window_, gc, image, 0, 0, 0, 0, w, h);
      XFreeGC(display, gc);
    }
    XDestroyImage(image);  // frees the pixels too
  }
  // Sent, not waited for: the server shows it as soon as it has handled what came before.
  XFlush(display);
}

X11PictureWindow::~X11PictureWindow() {
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

}  // namespace hoverkin
