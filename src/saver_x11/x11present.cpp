#include "x11present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <vector>

#include "rectunion.h"
#include "x11errortrap.h"
#include "x11pixelformat.h"
#include "x11sendrequests.h"
#include "x11shm.h"

namespace hoverkin {

struct X11Presenter::Target {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  // Frames in shared memory go up asking for the server's word that it has read them: an event of
  // this type on this connection, which the caller's loop hands to Completed or AwaitRead takes.
  // -1 where the server has no shared memory (and no frame buffer is in it).
  int completion = -1;
  // The staging pixmap of frames that are not in shared memory, made on first use.
  Pixmap staging = 0;
  int staging_w = 0, staging_h = 0;
  // Whether the window's pixels are the frame buffer's layout; where not, frames are converted
  // into `converted` (an image of the frame's size, made on first use) before they go up.
  bool direct = true;
  X11PixelFormat format;
  std::vector<char> converted_bytes;
  XImage* converted = nullptr;
  // A frame's clip, kept from frame to frame so that making it allocates nothing.
  std::vector<TRect> within, bands;
  std::vector<XRectangle> clip;
};

namespace {

// Whether the server stores 24-bit pixels in 32 bits, as the frame buffer does.
bool ThirtyTwoBitsPerPixel(Display* display) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == 24) found = formats[i].bits_per_pixel == 32;
  }
  if (formats) XFree(formats);
  return found;
}

// Whether the window's pixels are the frame buffer's own layout (24-bit true colour, 32 bits a
// pixel, red in bits 16-23, least significant byte first): frames then go up without a copy.
bool SuitsWindowOf(Display* display, const XWindowAttributes& attrs) {
  const Visual& v = *attrs.visual;
  return attrs.depth == 24 && v.c_class == TrueColor && v.red_mask == 0xFF0000 &&
         v.green_mask == 0x00FF00 && v.blue_mask == 0x0000FF &&
         ImageByteOrder(display) == LSBFirst && ThirtyTwoBitsPerPixel(display);
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::ForWindow(Display* display, unsigned long window,
                                                      bool mark_reads) {
  if (!display || !window) return nullptr;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(display, window, &attrs) || !attrs.visual) return nullptr;
  const bool direct = SuitsWindowOf(display, attrs);
  X11PixelFormat format;
  const Visual& v = *attrs.visual;
  if (!direct && !format.Describe(v.c_class == TrueColor, v.red_mask, v.green_mask, v.blue_mask,
                                  attrs.depth)) {
    return nullptr;
  }
  XGCValues values{};
  values.graphics_exposures = False;  // a copy from the staging pixmap reports nothing back
  GC gc = XCreateGC(display, window, GCGraphicsExposures, &values);
  auto target = std::make_unique<Target>();
  target->display = display;
  target->window = window;
  target->visual = attrs.visual;
  target->depth = attrs.depth;
  target->gc = gc;
  target->direct = direct;
  target->format = format;
  if (XShmQueryExtension(display)) target->completion = XShmGetEventBase(display) + ShmCompletion;
  auto presenter = std::unique_ptr<X11Presenter>(new X11Presenter(std::move(target)));
  if (mark_reads && direct && presenter->target_->completion >= 0) {
    presenter->mark_ =
        X11ReadMark::Create(display, window, XVisualIDFromVisual(attrs.visual), attrs.depth);
  }
  return presenter;
}

X11Presenter::X11Presenter(std::unique_ptr<Target> target) : target_(std::move(target)) {}

bool X11Presenter::AnswersFrames() const {
  return !mark_ && target_->completion >= 0;
}

X11Presenter::~X11Presenter() {
  DropTaken();
  if (target_->converted) {
    target_->converted->data = nullptr;  // the vector's
    XDestroyImage(target_->converted);
  }
  if (target_->staging) XFreePixmap(target_->display, target_->staging);
  XFreeGC(target_->display, target_->gc);
  AwaitRead();
}

bool X11Presenter::Completed(int event_type) {
  if (target_->completion < 0 || event_type != target_->completion) return false;
  if (unread_ > 0) --unread_;
  return true;
}

void X11Presenter::AwaitRead() {
  if (unread_ == 0) return;
  Display* display = target_->display;
  if (mark_) {
    // Set after the last put: every put before it has been read. Otherwise (frames back to back,
    // a busy server) once the server has handled every request.
    if (!mark_->Reached()) {
      XSync(display, False);
      // Handled and still not set: the server does not draw into the memory it shares (it keeps
      // a copy of its own). Its word comes as an event from now on.
      if (!mark_->Reached()) mark_.reset();
    }
    unread_ = 0;
    return;
  }
  const int completion = target_->completion;
  XEvent event;
  while (unread_ > 0 && XCheckTypedEvent(display, completion, &event)) --unread_;
  if (unread_ > 0) {
    // Frames back to back, or a put that failed (its window gone) and will never be told of:
    // once the server has handled every request, it has read every frame.
    XSync(display, False);
    while (XCheckTypedEvent(display, completion, &event)) {
    }
    unread_ = 0;
  }
}

std::unique_ptr<TBitmap> X11Presenter::NewFrameBuffer(int w, int h) {
  if (!target_->direct) return nullptr;  // the window takes converted pixels only
  return X11SharedPixels::NewBitmap(target_->display, XVisualIDFromVisual(target_->visual),
                                    target_->depth, w, h);
}

bool X11Presenter::Put(const TBitmap& frame, std::span<const TRect> rects) {
  Target& t = *target_;
  if (frame.Empty() || rects.empty()) return false;
  // The clip: the union of the rectangles within the frame, as the server wants it (no two boxes
  // overlapping), in bands, which it takes as they are.
  t.within.clear();
  for (const TRect& r : rects) {
    const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, frame.Width()),
                  std::min(r.Bottom, frame.Height())};
    if (!c.Empty()) t.within.push_back(c);
  }
  UnionInBands(t.within, t.bands);
  TRect box{frame.Width(), frame.Height(), 0, 0};
  t.clip.clear();
  for (const TRect& b : t.bands) {
    t.clip.push_back({static_cast<short>(b.Left), static_cast<short>(b.Top),
                      static_cast<unsigned short>(b.Width()),
                      static_cast<unsigned short>(b.Height())});
    box = BoundingBox(box, b);
  }
  if (box.Empty()) return false;
  const auto set_clip = [&] {
    XSetClipRectangles(t.display, t.gc, 0, 0, t.clip.data(), static_cast<int>(t.clip.size()),
                       YXBanded);
  };

  X11SharedPixels* shared = t.direct ? X11SharedPixels::Of(frame) : nullptr;
  if (shared && shared->display() == t.display) {
    shared_ = true;
    set_clip();
    // The server reads the frame buffer while it handles the request: the next frame may draw
    // into it only after that. The server marks when it is done (or says so, and AwaitRead or the
    // loop, through Completed, takes that word).
    shared->Put(t.window, t.gc, box.Left, box.Top, box.Width(), box.Height(), !mark_);
    if (mark_) {
      mark_->Arm();
      SendRequests(t.display);  // no answer is due: nothing to read
    } else {
      XFlush(t.display);
    }
    ++unread_;
    return true;
  }

  shared_ = false;
  if (!t.staging || t.staging_w != frame.Width() || t.staging_h != frame.Height()) {
    if (t.staging) XFreePixmap(t.display, t.staging);
    t.staging =
        XCreatePixmap(t.display, t.window, static_cast<unsigned>(frame.Width()),
                      static_cast<unsigned>(frame.Height()), static_cast<unsigned>(t.depth));
    t.staging_w = frame.Width();
    t.staging_h = frame.Height();
  }
  XImage* image = nullptr;
  if (t.direct) {
    // The image only describes the frame's memory; it never owns it.
    image = XCreateImage(t.display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0,
                         reinterpret_cast<char*>(const_cast<Pixel*>(frame.Bits())),
                         static_cast<unsigned>(frame.Width()),
                         static_cast<unsigned>(frame.Height()), 32, frame.Width() * 4);
  } else {
    image = ConvertedImage(frame);
    if (image) {
      for (const TRect& b : t.bands) t.format.Convert(frame, b, *image);
    }
  }
  if (!image) return false;
  XSetClipMask(t.display, t.gc, None);
  for (const TRect& b : t.bands) {
    XPutImage(t.display, t.staging, t.gc, image, b.Left, b.Top, b.Left, b.Top,
              static_cast<unsigned>(b.Width()), static_cast<unsigned>(b.Height()));
  }
  if (t.direct) {
    image->data = nullptr;
    XDestroyImage(image);
  }
  set_clip();
  XCopyArea(t.display, t.staging, t.window, t.gc, box.Left, box.Top,
            static_cast<unsigned>(box.Width()), static_cast<unsigned>(box.Height()), box.Left,
            box.Top);
  XFlush(t.display);
  return true;
}

bool X11Presenter::CanDrawLook(const TBitmap& frame) const {
  const Target& t = *target_;
  const X11SharedPixels* shared = t.direct ? X11SharedPixels::Of(frame) : nullptr;
  return shared && !frame.Empty() && shared->display() == t.display;
}

namespace {

// Copies the root's w x h pixels at (x, y), every window on it included, to (0, 0) of `to`.
void CopyScreen(Display* display, Drawable to, int x, int y, int w, int h) {
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;  // the screen as seen, every window on it
  values.graphics_exposures = False;
  GC gc = XCreateGC(display, to, GCSubwindowMode | GCGraphicsExposures, &values);
  XCopyArea(display, DefaultRootWindow(display), to, gc, x, y, static_cast<unsigned>(w),
            static_cast<unsigned>(h), 0, 0);
  XFreeGC(display, gc);
}

// A pixmap of the window's depth, or 0 when the server has no room for it.
Pixmap NewPixmap(Display* display, Window window, int w, int h, int depth) {
  // Only its making is waited for; what is drawn into it after cannot fail then.
  X11ErrorTrap trap(display, {BadAlloc});  // waits for the server once more as it ends
  const Pixmap pixmap = XCreatePixmap(display, window, static_cast<unsigned>(w),
                                      static_cast<unsigned>(h), static_cast<unsigned>(depth));
  return trap.Sync() ? 0 : pixmap;
}

}  // namespace

void X11Presenter::DropTaken() {
  if (taken_) XFreePixmap(target_->display, taken_);
  if (kept_) XFreePixmap(target_->display, kept_);
  taken_ = kept_ = 0;
}

bool X11Presenter::NewTaken(int x, int y, int w, int h) {
  DropTaken();
  if (w <= 0 || h <= 0) return false;
  // A server short of memory refuses the pixmap: the caller says so once.
  taken_ = NewPixmap(target_->display, target_->window, w, h, target_->depth);
  taken_x_ = x;
  taken_y_ = y;
  taken_w_ = w;
  taken_h_ = h;
  return taken_ != 0;
}

bool X11Presenter::TakeScreen(int x, int y, int w, int h) {
  if (!NewTaken(x, y, w, h)) return false;
  // The copy is not waited for (it takes milliseconds): the server does it before what comes
  // after it.
  CopyScreen(target_->display, taken_, x, y, w, h);
  XFlush(target_->display);  // the server copies while the client goes on
  return true;
}

bool X11Presenter::TakeScreenLater(int x, int y, int w, int h, const TRect& keep) {
  Target& t = *target_;
  Display* display = t.display;
  if (!NewTaken(x, y, w, h)) return false;
  keep_ = {std::max(keep.Left, 0), std::max(keep.Top, 0), std::min(keep.Right, w),
           std::min(keep.Bottom, h)};
  if (!keep_.Empty()) {
    kept_ = NewPixmap(display, t.window, keep_.Width(), keep_.Height(), t.depth);
    if (!kept_) {
      DropTaken();
      return false;
    }
    CopyScreen(display, kept_, x + keep_.Left, y + keep_.Top, keep_.Width(), keep_.Height());
    XFlush(display);
  }
  return true;
}

void X11Presenter::TakeShownScreen() {
  Target& t = *target_;
  Display* display = t.display;
  if (!taken_) return;
  CopyScreen(display, taken_, taken_x_, taken_y_, taken_w_, taken_h_);
  if (kept_) {
    XSetClipMask(display, t.gc, None);
    const auto w = static_cast<unsigned>(keep_.Width()), h = static_cast<unsigned>(keep_.Height());
    XCopyArea(display, kept_, taken_, t.gc, 0, 0, w, h, keep_.Left, keep_.Top);
    XCopyArea(display, kept_, t.window, t.gc, 0, 0, w, h, keep_.Left, keep_.Top);
    XFreePixmap(display, kept_);
    kept_ = 0;
  }
}

bool X11Presenter::FillFromTakenScreen(TBitmap& frame) {
  if (!taken_) return false;
  Target& t = *target_;
  X11SharedPixels* shared = t.direct ? X11SharedPixels::Of(frame) : nullptr;
  Display* display = t.display;
  // The first picture is up: others (a reader of the screen, a compositor) are answered between
  // the pieces of this long read. Small pieces (64 KiB, a tenth of a millisecond each) keep them
  // from waiting; larger ones kept the picture from them measurably.
  constexpr int kPiecePixels = 16 * 1024;
  const bool filled = shared && taken_w_ == frame.Width() && taken_h_ == frame.Height() &&
                      shared->GetInRows(taken_, kPiecePixels / std::max(frame.Width(), 1));
  XFreePixmap(display, taken_);
  XFlush(display);
  taken_ = 0;
  if (filled) frame.Changed();
  return filled;
}

void X11Presenter::PutWithLook(const TBitmap& frame, const BackdropLook& look, bool shown) {
  if (!CanDrawLook(frame)) return;
  Target& t = *target_;
  X11SharedPixels* shared = X11SharedPixels::Of(frame);
  Display* display = t.display;  // the frame buffer's too (CanDrawLook)
  GC gc = t.gc;
  const int w = frame.Width(), h = frame.Height();
  shared_ = true;
  XSetClipMask(display, gc, None);
  // The window is unpainted until now: it shows what lay under it, the screen as taken, so the
  // plain copy and the look drawn after it change the picture as one.
  const bool negative = look.kind == BackdropLook::Kind::Negative;
  if (look.ReadsScreen() && !shown) {
    // The negative in the put itself: one pass over the window instead of two.
    if (negative) XSetFunction(display, gc, GXcopyInverted);
    if (taken_ && taken_w_ == w && taken_h_ == h) {
      XCopyArea(display, taken_, t.window, gc, 0, 0, static_cast<unsigned>(w),
                static_cast<unsigned>(h), 0, 0);
    } else {
      shared->Put(t.window, gc, 0, 0, w, h);
    }
    if (negative) XSetFunction(display, gc, GXcopy);
  }
  XGCValues values{};
  values.graphics_exposures = False;
  values.foreground = 0;  // black in the window's layout (24-bit true colour)
  unsigned long mask = GCGraphicsExposures | GCForeground;
  Pixmap tile = None;
  switch (look.kind) {
    case BackdropLook::Kind::Negative:
      // Drawn by the put, or over the screen the window shows.
      values.function = GXinvert;
      mask |= GCFunction;
      break;
    case BackdropLook::Kind::Copy:
    case BackdropLook::Kind::Black:
      break;
    case BackdropLook::Kind::Dim: {
      // The pattern as a tile ANDed over the screen, anchored at the window's origin as the
      // client's is: white keeps the screen, black clears it. A tile of the window's depth, not a
      // stipple: Xlib asks the server about cursors on every new 1-bit pixmap, a round trip
      // behind the put. As wide as the window: the server then ANDs whole rows at a time, about
      // a third faster than with the pattern's own 8 columns.
      constexpr int kRows = 8;
      std::vector<unsigned int> pixels(static_cast<std::size_t>(w) * kRows);
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < w; ++x) {
          pixels[static_cast<std::size_t>(y) * w + x] = look.pattern.White(x, y) ? 0xFFFFFFu : 0;
        }
      }
      tile = XCreatePixmap(display, t.window, static_cast<unsigned>(w), kRows,
                           static_cast<unsigned>(t.depth));
      XImage* image = XCreateImage(display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(w),
                                   kRows, 32, w * 4);
      if (image) {
        // The gc's clip is off (above).
        XPutImage(display, tile, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), kRows);
        image->data = nullptr;  // the vector's
        XDestroyImage(image);
      }
      values.function = GXand;
      values.fill_style = FillTiled;
      values.tile = tile;
      values.ts_x_origin = values.ts_y_origin = 0;
      mask |= GCFunction | GCFillStyle | GCTile | GCTileStipXOrigin | GCTileStipYOrigin;
      break;
    }
    case BackdropLook::Kind::White:
      values.foreground = 0xFFFFFF;
      break;
  }
  if (look.kind != BackdropLook::Kind::Copy && (shown || !negative)) {
    GC fill = XCreateGC(display, t.window, mask, &values);
    XFillRectangle(display, t.window, fill, 0, 0, static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
    if (look.kind == BackdropLook::Kind::Dim) {
      // The black frame along the outermost rows and columns.
      XSetFunction(display, fill, GXcopy);
      XSetFillStyle(display, fill, FillSolid);
      const auto uw = static_cast<unsigned short>(w), uh = static_cast<unsigned short>(h);
      XRectangle frame_sides[] = {{0, 0, uw, 1},
                                  {0, static_cast<short>(h - 1), uw, 1},
                                  {0, 0, 1, uh},
                                  {static_cast<short>(w - 1), 0, 1, uh}};
      XFillRectangles(display, t.window, fill, frame_sides, 4);
    }
    XFreeGC(display, fill);
  }
  if (tile) XFreePixmap(display, tile);
  // No event tells of the read: AwaitRead waits until the server has handled all of it, the look
  // drawn too (marked where the server shares pixmaps).
  if (mark_) mark_->Arm();
  ++unread_;
  XFlush(display);
}

XImage* X11Presenter::ConvertedImage(const TBitmap& frame) {
  Target& t = *target_;
  if (t.converted && t.converted->width == frame.Width() && t.converted->height == frame.Height()) {
    return t.converted;
  }
  if (t.converted) {
    t.converted->data = nullptr;
    XDestroyImage(t.converted);
    t.converted = nullptr;
  }
  XImage* image = XCreateImage(t.display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(frame.Width()),
                               static_cast<unsigned>(frame.Height()), 32, 0);
  if (!image) return nullptr;
  t.converted_bytes.assign(static_cast<std::size_t>(image->bytes_per_line) * frame.Height(), 0);
  image->data = t.converted_bytes.data();
  t.converted = image;
  return image;
}

}  // namespace hoverkin
