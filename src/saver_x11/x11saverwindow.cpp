#include "x11saverwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace hoverkin {

const long X11SaverWindow::kEventMask =
    KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask;

namespace {

constexpr char kProgramName[] = "hoverkin";

// The atoms the window's properties are named and typed with, asked for in one round trip.
enum AtomIndex {
  kNetWmName,
  kUtf8String,
  kNetWmPid,
  kNetWmStateAbove,
  kNetWmState,
  kWmDeleteWindow,
  kWmProtocols,
  kNetWmIcon,
  kAtomCount
};
constexpr const char* kAtomNames[kAtomCount] = {
    "_NET_WM_NAME",  "UTF8_STRING",      "_NET_WM_PID",  "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_NET_WM_ICON"};

void SetCardinals(Display* display, Window window, Atom name,
                  const std::vector<unsigned long>& values) {
  XChangeProperty(display, window, name, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// A cursor that shows nothing: a 1x1 bitmap, cleared, as its picture and its mask. Made by plain
// requests: Xlib's own calls for a bitmap and a cursor from it first load the cursor theme
// library and ask the server about it, a millisecond before the saver's first picture.
Cursor BlankCursor(Display* dpy, Window window) {  // dpy: the name Xlib's request macros use
  LockDisplay(dpy);
  xCreatePixmapReq* pixmap_req = nullptr;
  GetReq(CreatePixmap, pixmap_req);
  const XID empty = XAllocID(dpy);
  pixmap_req->pid = static_cast<CARD32>(empty);
  pixmap_req->drawable = static_cast<CARD32>(window);
  pixmap_req->depth = 1;
  pixmap_req->width = pixmap_req->height = 1;
  UnlockDisplay(dpy);
  SyncHandle();
  // A new pixmap's contents are undefined: cleared, the mask hides every pixel.
  GC gc = XCreateGC(dpy, empty, 0, nullptr);
  XSetForeground(dpy, gc, 0);
  XFillRectangle(dpy, empty, gc, 0, 0, 1, 1);
  XFreeGC(dpy, gc);

  LockDisplay(dpy);
  xCreateCursorReq* cursor_req = nullptr;
  GetReq(CreateCursor, cursor_req);
  const XID cursor = XAllocID(dpy);
  cursor_req->cid = static_cast<CARD32>(cursor);
  cursor_req->source = cursor_req->mask = static_cast<CARD32>(empty);
  cursor_req->foreRed = cursor_req->foreGreen = cursor_req->foreBlue = 0;
  cursor_req->backRed = cursor_req->backGreen = cursor_req->backBlue = 0;
  cursor_req->x = cursor_req->y = 0;
  UnlockDisplay(dpy);
  SyncHandle();
  XFreePixmap(dpy, empty);
  return cursor;
}

}  // namespace

X11SaverWindow::X11SaverWindow(Display* display, const WindowGeometry& where,
                               std::string_view instance, const TBitmap& icon)
    : display_(display) {
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixmap = None;
  attrs.event_mask = kEventMask;
  window_ = XCreateWindow(display, DefaultRootWindow(display), where.x, where.y,
                          static_cast<unsigned>(where.width), static_cast<unsigned>(where.height),
                          0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixmap | CWEventMask, &attrs);
  SetWindowClass(display, static_cast<XWindowId>(window_), instance, kSaverWindowClass);
  Atom atoms[kAtomCount] = {};
  XInternAtoms(display, const_cast<char**>(kAtomNames), kAtomCount, False, atoms);

  XTextProperty name{};
  char* names[] = {const_cast<char*>(kProgramName)};
  if (XStringListToTextProperty(names, 1, &name)) {
    XSetWMName(display, window_, &name);
    XFree(name.value);
  }
  const std::string utf8 = kProgramName;
  XChangeProperty(display, window_, atoms[kNetWmName], atoms[kUtf8String], 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  SetCardinals(display, window_, atoms[kNetWmPid], {static_cast<unsigned long>(getpid())});
  XChangeProperty(display, window_, atoms[kNetWmState], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms[kNetWmStateAbove]), 1);
  // A close request (WM_DELETE_WINDOW) comes to this connection as a client message.
  delete_window_ = atoms[kWmDeleteWindow];
  XChangeProperty(display, window_, atoms[kWmProtocols], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms[kWmDeleteWindow]), 1);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, window_, &hints);
  if (!icon.Empty()) {
    // _NET_WM_ICON: width, height, then one pixel per item (a long, whatever its size).
    std::vector<unsigned long> values{static_cast<unsigned long>(icon.Width()),
                                      static_cast<unsigned long>(icon.Height())};
    for (int y = 0; y < icon.Height(); ++y)
      values.insert(values.end(), icon.Row(y), icon.Row(y) + icon.Width());
    SetCardinals(display, window_, atoms[kNetWmIcon], values);
  }
}

X11SaverWindow::~X11SaverWindow() {
  if (blank_cursor_) XFreeCursor(display_, blank_cursor_);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

bool X11SaverWindow::IsCloseRequest(const XEvent& event) const {
  return event.type == ClientMessage && event.xclient.window == window_ &&
         event.xclient.format == 32 &&
         static_cast<unsigned long>(event.xclient.data.l[0]) == delete_window_;
}

void X11SaverWindow::Show() {
  XMapRaised(display_, window_);
  // A window past the window manager is viewable at once: the focus can go to it now.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XFlush(display_);
}

void X11SaverWindow::ShowCursor(bool show) {
  if (show) {
    XUndefineCursor(display_, window_);
  } else {
    if (!blank_cursor_) {
      blank_cursor_ = BlankCursor(display_, window_);
    }
    XDefineCursor(display_, window_, blank_cursor_);
  }
  XFlush(display_);
}

}  // namespace hoverkin
