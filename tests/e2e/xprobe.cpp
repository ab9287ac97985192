// xprobe: looks at and prepares an X display for the end-to-end tests, with plain Xlib.
//
//   xprobe windows                 every top-level window (root children, and managed clients
//                                  one level down): id, map state, x y w h, class, name
//   xprobe class CLASS             ids of the top-level windows whose WM_CLASS class is CLASS
//   xprobe named NAME              ids of the viewable windows named NAME (_NET_WM_NAME or
//                                  WM_NAME), at any depth
//   xprobe info ID                 parent=... x=... y=... w=... h=... (x, y in the parent) map=...
//                                  class=... override=0|1
//   xprobe children ID             the ids of ID's children, one per line
//   xprobe top                     the id of the uppermost viewable root child
//   xprobe focus                   the id of the window holding the input focus
//   xprobe pixel X Y               the root's pixel at (X, Y) as RRGGBB
//   xprobe pixels X Y [X Y]...     several of them, one per line, read at once
//   xprobe count X Y W H COLOUR [SHOT]
//                                  how many pixels of the rectangle are COLOUR (RRGGBB), or with
//                                  COLOUR !RRGGBB how many are not; of the shot file if given
//   xprobe shot FILE [X Y W H]     the root (or that rectangle of it) as a binary PPM (P6) file
//   xprobe boxes SHOT BACK         the patches of the shot file: each set of pixels that are not
//                                  BACK (RRGGBB) and touch one another (also corner to corner), one
//                                  per line as "x y w h n" (its bounding box and its pixel count)
//   xprobe compare A B X Y W H     two shots of the same size: "inside=N outside=M", the numbers
//                                  of pixels that differ inside and outside the rectangle
//   xprobe uniform X Y W H [SHOT]  RRGGBB if every pixel of the rectangle has that colour, else
//                                  "mixed"; of the shot file if given
//   xprobe pattern                 paints the root with the test pattern: four quadrants
//                                  ff0000 (top left), 00ff00 (top right), 0000ff (bottom left),
//                                  ffffff (bottom right), and a 1-pixel grey (808080) grid every
//                                  64 pixels; it stays after xprobe ends
//   xprobe host X Y W H            creates and maps a plain window named "xprobe host", prints its
//                                  id and keeps it until a signal ends xprobe (the window goes
//                                  with xprobe's connection); then prints "key N" for every key
//                                  press it receives (N: the key code)
//   xprobe host32 X Y W H          the same with a 32-bit ARGB window (opaque 336699), as a
//                                  compositing desktop makes them
//   xprobe wcount ID COLOUR        how many of window ID's own pixels are COLOUR (RRGGBB), read
//                                  from the window itself in its own visual; with "translucent"
//                                  how many have alpha bits that are not all set
//   xprobe forge ID W H N          sends N synthetic ConfigureNotify events saying that ID is now
//                                  W x H to the clients watching ID's structure
//   xprobe popup X Y W H           the same with a window in 3c5a7a that bypasses the window
//                                  manager (override-redirect), as a notification or a locker's
//                                  prompt does
//   xprobe managed CLASS           what a reparenting window manager makes of a client: a frame
//                                  window holding a client of WM_CLASS class CLASS that carries
//                                  WM_STATE; prints the client's id and keeps both until a signal
//   xprobe await CLASS X Y RRGGBB SECONDS
//                                  polls every millisecond until a viewable top-level window of
//                                  class CLASS exists, then until the root's pixel at (X, Y) is
//                                  RRGGBB; prints "mapped=T drawn=T" (T: the wall clock then, in
//                                  nanoseconds since the epoch); exit status 1 on timeout
//   xprobe whole COLOUR BACK GRABS grabs the screen GRABS times, as fast as it can, and checks
//                                  that every pixel of COLOUR (RRGGBB; icons of solid 32x32
//                                  squares of it flying over a plain backdrop of colour BACK) lies
//                                  in a 32x32 square without a BACK pixel (the screen's outside
//                                  counts as covered): a square cut by backdrop is half of a
//                                  frame. Prints "grabs=N lit=L torn=T", L the grabs that showed
//                                  COLOUR, T those with a cut square; the first torn grab goes to
//                                  torn.ppm in the current folder
//   xprobe saver                   the server's screen saver state: on, off or disabled; or
//                                  external when it is on through a client's saver window (it
//                                  then shows whatever that client shows)
//   xprobe cursor                  blank if the current pointer image is fully transparent, else
//                                  visible
//   xprobe grabs                   whether another client could take the keyboard and the pointer
//                                  now: "keyboard=free|held pointer=free|held" (a grab that
//                                  succeeds is let go at once)
//   xprobe close ID                sends ID the WM_DELETE_WINDOW message, as a window manager's
//                                  close box does
//   xprobe own SELECTION           owns the selection (e.g. _NET_WM_CM_S0, as a compositing
//                                  manager announces itself), prints "owned" and keeps it until
//                                  a signal ends xprobe
// Exit status 0, or 2 for a bad command line or an unreachable display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

Display* dpy = nullptr;

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

std::vector<Window> Children(Window w) {
  Window root = 0, parent = 0, *list = nullptr;
  unsigned int n = 0;
  std::vector<Window> out;
  if (XQueryTree(dpy, w, &root, &parent, &list, &n)) out.assign(list, list + n);
  if (list) XFree(list);
  return out;
}

Window Parent(Window w) {
  Window root = 0, parent = 0, *list = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &list, &n)) return 0;
  if (list) XFree(list);
  return parent;
}

std::string ClassOf(Window w) {
  XClassHint hint{};
  if (!XGetClassHint(dpy, w, &hint)) return "";
  std::string out = hint.res_class ? hint.res_class : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return out;
}

std::string NameOf(Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  std::string out;
  if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 8) {
    out.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  if (!out.empty()) return out;
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

bool HasWmState(Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  const bool ok = XGetWindowProperty(dpy, w, wm_state, 0, 0, False, AnyPropertyType, &type, &format,
                                     &count, &after, &data) == Success &&
                  type != None;
  if (data) XFree(data);
  return ok;
}

std::vector<Window> TopLevels() {
  std::vector<Window> out;
  for (Window top : Children(DefaultRootWindow(dpy))) {
    out.push_back(top);
    for (Window client : Children(top)) {
      if (HasWmState(client)) out.push_back(client);
    }
  }
  return out;
}

const char* MapState(int state) {
  switch (state) {
    case IsViewable:
      return "viewable";
    case IsUnviewable:
      return "unviewable";
    default:
      return "unmapped";
  }
}

// A pixel value of `visual` as 0xRRGGBB (each channel scaled to 8 bits, as the saver converts it):
// the same colours on a 16-, 24- or 30-bit screen.
unsigned long ToRgb(unsigned long value, const Visual* visual) {
  const auto channel = [value](unsigned long mask) -> unsigned long {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (mask >> (shift + bits) & 1) ++bits;
    const unsigned long c = (value & mask) >> shift, max = (1ul << bits) - 1;
    return bits >= 8 ? c >> (bits - 8) : (c * 255 + max / 2) / max;
  };
  return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 |
         channel(visual->blue_mask);
}

// 0xRRGGBB as a pixel value of `visual` (the top bits of each channel): what ToRgb reads back.
unsigned long FromRgb(unsigned long rgb, const Visual* visual) {
  const auto channel = [](unsigned long c8, unsigned long mask) -> unsigned long {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (mask >> (shift + bits) & 1) ++bits;
    const unsigned long c = bits >= 8 ? c8 << (bits - 8) | c8 >> (16 - bits) : c8 >> (8 - bits);
    return c << shift & mask;
  };
  return channel(rgb >> 16 & 0xFF, visual->red_mask) |
         channel(rgb >> 8 & 0xFF, visual->green_mask) | channel(rgb & 0xFF, visual->blue_mask);
}

// The drawable's pixels in the rectangle, row by row as 0xRRGGBB; empty if it cannot be read.
// With `alpha`, each pixel's bits outside the colour masks (an ARGB window's alpha) instead.
std::vector<unsigned long> PixelsOf(Window window, int x, int y, int w, int h, bool alpha = false) {
  std::vector<unsigned long> out;
  if (w <= 0 || h <= 0) return out;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(dpy, window, &attrs)) return out;
  XImage* image = XGetImage(dpy, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) return out;
  const Visual* v = attrs.visual;
  const unsigned long colour = v->red_mask | v->green_mask | v->blue_mask;
  const unsigned long depth_bits = attrs.depth >= 32 ? 0xFFFFFFFFul : (1ul << attrs.depth) - 1;
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const unsigned long p = XGetPixel(image, col, row);
      out.push_back(alpha ? p & depth_bits & ~colour : ToRgb(p, v));
    }
  }
  XDestroyImage(image);
  return out;
}

unsigned long RootPixel(int x, int y) {
  const auto p = PixelsOf(DefaultRootWindow(dpy), x, y, 1, 1);
  return p.empty() ? 0xFFFFFFFF : p[0];
}

// The root's pixels in the rectangle, row by row as 0xRRGGBB; empty if it cannot be read.
std::vector<unsigned long> RootPixels(int x, int y, int w, int h) {
  return PixelsOf(DefaultRootWindow(dpy), x, y, w, h);
}

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;  // 0xRRGGBB, row by row
};

// Whether some pixel of `colour` lies in no 32x32 square free of `back` (beyond the shot counts as
// covered). Works on sums over areas: first which squares are free of `back`, then which pixels
// some free square covers.
bool CutSquare(const Shot& shot, unsigned long colour, unsigned long back) {
  constexpr int kSide = 32, kPad = kSide - 1;
  const int w = shot.width + 2 * kPad, h = shot.height + 2 * kPad;
  // black[y][x] summed over the rectangle from (0, 0): the padded shot's black pixels.
  std::vector<long> black(static_cast<std::size_t>(w + 1) * (h + 1), 0);
  const auto at = [&](std::vector<long>& v, int x, int y) -> long& {
    return v[static_cast<std::size_t>(y) * (w + 1) + x];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x - kPad, sy = y - kPad;
      const bool inside = sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height;
      const bool is_back =
          inside && shot.pixels[static_cast<std::size_t>(sy) * shot.width + sx] == back;
      at(black, x + 1, y + 1) =
          (is_back ? 1 : 0) + at(black, x, y + 1) + at(black, x + 1, y) - at(black, x, y);
    }
  }
  // free_sum: summed "the square with its top-left here has no black pixel".
  std::vector<long> free_sum(black.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool free = false;
      if (x + kSide <= w && y + kSide <= h) {
        free = at(black, x + kSide, y + kSide) - at(black, x, y + kSide) - at(black, x + kSide, y) +
                   at(black, x, y) ==
               0;
      }
      at(free_sum, x + 1, y + 1) =
          (free ? 1 : 0) + at(free_sum, x, y + 1) + at(free_sum, x + 1, y) - at(free_sum, x, y);
    }
  }
  for (int sy = 0; sy < shot.height; ++sy) {
    for (int sx = 0; sx < shot.width; ++sx) {
      if (shot.pixels[static_cast<std::size_t>(sy) * shot.width + sx] != colour) continue;
      // Squares covering the pixel have their top-left within kSide - 1 above and left of it.
      const int x1 = sx + kPad + 1, y1 = sy + kPad + 1, x0 = x1 - kSide, y0 = y1 - kSide;
      if (at(free_sum, x1, y1) - at(free_sum, x0, y1) - at(free_sum, x1, y0) +
              at(free_sum, x0, y0) ==
          0) {
        return true;
      }
    }
  }
  return false;
}

bool WriteShot(const char* path, const Shot& shot) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", shot.width, shot.height);
  std::vector<unsigned char> bytes;
  bytes.reserve(shot.pixels.size() * 3);
  for (unsigned long p : shot.pixels) {
    bytes.push_back(static_cast<unsigned char>(p >> 16));
    bytes.push_back(static_cast<unsigned char>(p >> 8));
    bytes.push_back(static_cast<unsigned char>(p));
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// Reads what WriteShot wrote (no comments, maxval 255).
bool ReadShot(const char* path, Shot& shot) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  int maxval = 0;
  bool ok = std::fscanf(file, "P6 %d %d %d", &shot.width, &shot.height, &maxval) == 3 &&
            maxval == 255 && shot.width > 0 && shot.height > 0 && std::fgetc(file) != EOF;
  if (ok) {
    const std::size_t n =
        static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height);
    std::vector<unsigned char> bytes(n * 3);
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    shot.pixels.resize(n);
    for (std::size_t i = 0; ok && i < n; ++i) {
      shot.pixels[i] = static_cast<unsigned long>(bytes[3 * i]) << 16 |
                       static_cast<unsigned long>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    }
  }
  std::fclose(file);
  return ok;
}

// The rectangle's pixels, row by row, from the root or from a shot file; empty if the rectangle
// is empty or does not lie wholly inside.
std::vector<unsigned long> Pixels(int x, int y, int w, int h, const char* shot_path) {
  if (!shot_path) return RootPixels(x, y, w, h);
  Shot shot;
  std::vector<unsigned long> out;
  if (!ReadShot(shot_path, shot) || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > shot.width ||
      y + h > shot.height) {
    return out;
  }
  for (int row = y; row < y + h; ++row) {
    const auto first = shot.pixels.begin() + static_cast<std::ptrdiff_t>(row) * shot.width + x;
    out.insert(out.end(), first, first + w);
  }
  return out;
}

// The 8-connected patches of pixels other than `back`, in the order their first pixels appear.
int Boxes(const Shot& shot, unsigned long back) {
  const int w = shot.width, h = shot.height;
  std::vector<char> seen(shot.pixels.size(), 0);
  std::vector<int> todo;
  for (int start = 0; start < w * h; ++start) {
    if (seen[start] || shot.pixels[start] == back) continue;
    int left = w, top = h, right = -1, bottom = -1;
    long n = 0;
    seen[start] = 1;
    todo.assign(1, start);
    while (!todo.empty()) {
      const int i = todo.back(), x = i % w, y = i / w;
      todo.pop_back();
      ++n;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
          const int j = ny * w + nx;
          if (seen[j] || shot.pixels[j] == back) continue;
          seen[j] = 1;
          todo.push_back(j);
        }
      }
    }
    std::printf("%d %d %d %d %ld\n", left, top, right - left + 1, bottom - top + 1, n);
  }
  return 0;
}

long long WallClockNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool ViewableOfClass(const char* class_name) {
  for (Window w : TopLevels()) {
    XWindowAttributes a{};
    if (ClassOf(w) == class_name && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) {
      return true;
    }
  }
  return false;
}

int Await(const char* class_name, int x, int y, unsigned long colour, int seconds) {
  const long long deadline = WallClockNs() + seconds * 1000000000LL;
  const timespec pause{0, 1000000};
  long long mapped = 0;
  while (!ViewableOfClass(class_name)) {
    if (WallClockNs() > deadline) return 1;
    nanosleep(&pause, nullptr);
  }
  mapped = WallClockNs();
  while (RootPixel(x, y) != colour) {
    if (WallClockNs() > deadline) return 1;
    nanosleep(&pause, nullptr);
  }
  std::printf("mapped=%lld drawn=%lld\n", mapped, WallClockNs());
  return 0;
}

int Usage() {
  std::fputs(
      "usage: xprobe windows|class C|named N|info ID|children ID|top|focus|pixel X Y|"
      "pixels X Y...|uniform X Y W H [SHOT]|count X Y W H [!]RRGGBB [SHOT]|shot FILE [X Y W H]|"
      "boxes SHOT BACK|compare A B X Y W H|await CLASS X Y RRGGBB SECONDS|pattern|host X Y W "
      "H|overlay X Y W "
      "H|managed "
      "CLASS|saver|cursor|close ID\n",
      stderr);
  return 2;
}

Window ParseId(const char* text) {
  return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

int Pattern() {
  const int screen = DefaultScreen(dpy);
  const int w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
  const Window root = RootWindow(dpy, screen);
  const Pixmap pixmap = XCreatePixmap(dpy, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                      static_cast<unsigned>(DefaultDepth(dpy, screen)));
  const GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
  const auto fill = [&](unsigned long colour, int x, int y, int fw, int fh) {
    XSetForeground(dpy, gc, FromRgb(colour, DefaultVisual(dpy, screen)));
    XFillRectangle(dpy, pixmap, gc, x, y, static_cast<unsigned>(fw), static_cast<unsigned>(fh));
  };
  fill(0xFF0000, 0, 0, w / 2, h / 2);
  fill(0x00FF00, w / 2, 0, w - w / 2, h / 2);
  fill(0x0000FF, 0, h / 2, w / 2, h - h / 2);
  fill(0xFFFFFF, w / 2, h / 2, w - w / 2, h - h / 2);
  for (int x = 0; x < w; x += 64) fill(0x808080, x, 0, 1, h);
  for (int y = 0; y < h; y += 64) fill(0x808080, 0, y, w, 1);
  XSetWindowBackgroundPixmap(dpy, root, pixmap);
  XClearWindow(dpy, root);
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, pixmap);
  XSync(dpy, False);
  return 0;
}

// Keeps the windows until a signal ends the process or the server goes away (Xlib then ends it);
// the windows go with the connection.
int HoldUntilEnded() {
  for (;;) {
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == KeyPress) {
      std::printf("key %u\n", event.xkey.keycode);
      std::fflush(stdout);
    }
  }
}

int Managed(const char* class_name) {
  const int screen = DefaultScreen(dpy);
  const Window frame =
      XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 30, 30, 220, 180, 0, 0, 0x808080);
  const Window client = XCreateSimpleWindow(dpy, frame, 5, 25, 210, 150, 0, 0, 0xC0C0C0);
  XClassHint hint{const_cast<char*>("managed"), const_cast<char*>(class_name)};
  XSetClassHint(dpy, client, &hint);
  const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  const long state[2] = {NormalState, None};
  XChangeProperty(dpy, client, wm_state, wm_state, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state), 2);
  XMapWindow(dpy, client);
  XMapWindow(dpy, frame);
  XSync(dpy, False);
  std::printf("%lu\n", client);
  std::fflush(stdout);
  return HoldUntilEnded();
}

int Close(Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(dpy, w, False, NoEventMask, &event)) return 2;
  XSync(dpy, False);
  return 0;
}

const char* GrabState(int status) {
  return status == GrabSuccess ? "free" : status == AlreadyGrabbed ? "held" : "other";
}

int Grabs() {
  const Window root = DefaultRootWindow(dpy);
  const int keyboard = XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer = XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                   None, None, CurrentTime);
  XUngrabKeyboard(dpy, CurrentTime);
  XUngrabPointer(dpy, CurrentTime);
  XSync(dpy, False);
  std::printf("keyboard=%s pointer=%s\n", GrabState(keyboard), GrabState(pointer));
  return 0;
}

int Host(int x, int y, int w, int h, bool bypass, bool argb = false) {
  const int screen = DefaultScreen(dpy);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = FromRgb(bypass ? 0x3c5a7a : 0x336699, DefaultVisual(dpy, screen));
  attributes.override_redirect = bypass ? True : False;
  attributes.event_mask = KeyPressMask;
  unsigned long mask = CWBackPixel | CWOverrideRedirect | CWEventMask;
  int depth = CopyFromParent;
  Visual* visual = CopyFromParent;
  XVisualInfo info{};
  if (argb) {
    // A compositing desktop's kind of window: 32 bits, an alpha channel.
    if (!XMatchVisualInfo(dpy, screen, 32, TrueColor, &info)) return 2;
    depth = 32;
    visual = info.visual;
    attributes.colormap = XCreateColormap(dpy, RootWindow(dpy, screen), visual, AllocNone);
    attributes.background_pixel = 0xFF336699;
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
  }
  const Window win =
      XCreateWindow(dpy, RootWindow(dpy, screen), x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h), 0, depth, InputOutput, visual, mask, &attributes);
  XStoreName(dpy, win, "xprobe host");
  XClassHint hint{const_cast<char*>("xprobe"), const_cast<char*>("XprobeHost")};
  XSetClassHint(dpy, win, &hint);
  XMapWindow(dpy, win);
  XSync(dpy, False);
  std::printf("%lu\n", win);
  std::fflush(stdout);
  return HoldUntilEnded();
}

// An override-redirect window of another program (a locker's prompt, a notification), magenta.
int Overlay(int x, int y, int w, int h) {
  const int screen = DefaultScreen(dpy);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = 0xFF00FF;
  const Window win = XCreateWindow(dpy, RootWindow(dpy, screen), x, y, static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(dpy, win);
  XSync(dpy, False);
  std::printf("%lu\n", win);
  std::fflush(stdout);
  return HoldUntilEnded();
}

int Own(const char* selection) {
  const Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, XInternAtom(dpy, selection, False), win, CurrentTime);
  XSync(dpy, False);
  std::puts("owned");
  std::fflush(stdout);
  return HoldUntilEnded();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fputs("xprobe: cannot open display\n", stderr);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const std::string cmd = argv[1];
  const auto arg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };

  if (cmd == "windows") {
    for (Window w : TopLevels()) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(dpy, w, &a)) continue;
      std::printf("0x%lx %s %d %d %d %d class=%s name=%s\n", w, MapState(a.map_state), a.x, a.y,
                  a.width, a.height, ClassOf(w).c_str(), NameOf(w).c_str());
    }
  } else if (cmd == "class" && argc == 3) {
    for (Window w : TopLevels()) {
      if (ClassOf(w) == argv[2]) std::printf("%lu\n", w);
    }
  } else if (cmd == "named" && argc == 3) {
    std::vector<Window> todo = Children(DefaultRootWindow(dpy));
    while (!todo.empty()) {
      const Window w = todo.back();
      todo.pop_back();
      XWindowAttributes a{};
      if (XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable && NameOf(w) == argv[2]) {
        std::printf("%lu\n", w);
      }
      for (Window c : Children(w)) todo.push_back(c);
    }
  } else if (cmd == "info" && argc == 3) {
    const Window w = ParseId(argv[2]);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a)) {
      std::puts("none");
      return 0;
    }
    std::printf("parent=%lu x=%d y=%d w=%d h=%d map=%s class=%s override=%d\n", Parent(w), a.x, a.y,
                a.width, a.height, MapState(a.map_state), ClassOf(w).c_str(),
                a.override_redirect ? 1 : 0);
  } else if (cmd == "children" && argc == 3) {
    for (Window c : Children(ParseId(argv[2]))) std::printf("%lu\n", c);
  } else if (cmd == "top") {
    const std::vector<Window> all = Children(DefaultRootWindow(dpy));
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(dpy, *it, &a) && a.map_state == IsViewable) {
        std::printf("%lu\n", *it);
        break;
      }
    }
  } else if (cmd == "focus") {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    std::printf("%lu\n", focus);
  } else if (cmd == "pixel" && argc == 4) {
    std::printf("%06lx\n", RootPixel(arg(2), arg(3)));
  } else if (cmd == "pixels" && argc >= 4 && argc % 2 == 0) {
    for (int i = 2; i < argc; i += 2) std::printf("%06lx\n", RootPixel(arg(i), arg(i + 1)));
  } else if (cmd == "count" && (argc == 7 || argc == 8)) {
    const bool negate = argv[6][0] == '!';
    const unsigned long colour = std::strtoul(argv[6] + (negate ? 1 : 0), nullptr, 16);
    const std::vector<unsigned long> pixels =
        Pixels(arg(2), arg(3), arg(4), arg(5), argc == 8 ? argv[7] : nullptr);
    if (pixels.empty()) return 2;
    long n = 0;
    for (unsigned long p : pixels) n += (p == colour) != negate ? 1 : 0;
    std::printf("%ld\n", n);
  } else if (cmd == "shot" && (argc == 3 || argc == 7)) {
    const int screen = DefaultScreen(dpy);
    Shot shot;
    int x = 0, y = 0;
    shot.width = DisplayWidth(dpy, screen);
    shot.height = DisplayHeight(dpy, screen);
    if (argc == 7) {
      x = arg(3), y = arg(4), shot.width = arg(5), shot.height = arg(6);
    }
    shot.pixels = RootPixels(x, y, shot.width, shot.height);
    if (shot.pixels.empty() || !WriteShot(argv[2], shot)) return 2;
  } else if (cmd == "boxes" && argc == 4) {
    Shot shot;
    if (!ReadShot(argv[2], shot)) return 2;
    return Boxes(shot, std::strtoul(argv[3], nullptr, 16));
  } else if (cmd == "compare" && argc == 8) {
    Shot a, b;
    if (!ReadShot(argv[2], a) || !ReadShot(argv[3], b) || a.width != b.width ||
        a.height != b.height) {
      return 2;
    }
    const int x = arg(4), y = arg(5), w = arg(6), h = arg(7);
    long inside = 0, outside = 0;
    for (int row = 0; row < a.height; ++row) {
      for (int col = 0; col < a.width; ++col) {
        const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(a.width) +
                              static_cast<std::size_t>(col);
        if (a.pixels[i] == b.pixels[i]) continue;
        const bool in = col >= x && col < x + w && row >= y && row < y + h;
        ++(in ? inside : outside);
      }
    }
    std::printf("inside=%ld outside=%ld\n", inside, outside);
  } else if (cmd == "uniform" && (argc == 6 || argc == 7)) {
    const std::vector<unsigned long> pixels =
        Pixels(arg(2), arg(3), arg(4), arg(5), argc == 7 ? argv[6] : nullptr);
    if (pixels.empty()) return 2;
    const bool same =
        std::all_of(pixels.begin(), pixels.end(), [&](unsigned long p) { return p == pixels[0]; });
    if (same) {
      std::printf("%06lx\n", pixels[0]);
    } else {
      std::puts("mixed");
    }
  } else if (cmd == "await" && argc == 7) {
    return Await(argv[2], arg(3), arg(4), std::strtoul(argv[5], nullptr, 16), arg(6));
  } else if (cmd == "pattern") {
    return Pattern();
  } else if (cmd == "overlay" && argc == 6) {
    return Overlay(arg(2), arg(3), arg(4), arg(5));
  } else if (cmd == "host" && argc == 6) {
    return Host(arg(2), arg(3), arg(4), arg(5), false);
  } else if (cmd == "host32" && argc == 6) {
    return Host(arg(2), arg(3), arg(4), arg(5), false, true);
  } else if (cmd == "wcount" && argc == 4) {
    // The window's own pixels: COLOUR (RRGGBB) counted, or with "translucent" those whose alpha
    // bits are not all set.
    const Window win = ParseId(argv[2]);
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(dpy, win, &attrs)) return 2;
    const bool alpha = std::strcmp(argv[3], "translucent") == 0;
    const auto pixels = PixelsOf(win, 0, 0, attrs.width, attrs.height, alpha);
    const unsigned long depth_bits = attrs.depth >= 32 ? 0xFFFFFFFFul : (1ul << attrs.depth) - 1;
    const unsigned long opaque =
        depth_bits & ~(attrs.visual->red_mask | attrs.visual->green_mask | attrs.visual->blue_mask);
    const unsigned long want = std::strtoul(argv[3], nullptr, 16);
    std::printf("%ld\n",
                static_cast<long>(std::count_if(pixels.begin(), pixels.end(), [&](unsigned long p) {
                  return alpha ? p != opaque : p == want;
                })));
  } else if (cmd == "forge" && argc == 6) {
    // Another client's lie about a window's size: synthetic ConfigureNotify events (send_event
    // set), as many as asked, to whoever watches the window's structure.
    const Window win = ParseId(argv[2]);
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = win;
    event.xconfigure.window = win;
    event.xconfigure.width = arg(3);
    event.xconfigure.height = arg(4);
    for (int i = 0; i < arg(5); ++i) XSendEvent(dpy, win, False, StructureNotifyMask, &event);
    XSync(dpy, False);
  } else if (cmd == "popup" && argc == 6) {
    return Host(arg(2), arg(3), arg(4), arg(5), true);
  } else if (cmd == "managed" && argc == 3) {
    return Managed(argv[2]);
  } else if (cmd == "whole" && argc == 5) {
    const unsigned long colour = std::strtoul(argv[2], nullptr, 16);
    const unsigned long back = std::strtoul(argv[3], nullptr, 16);
    const int screen = DefaultScreen(dpy);
    Shot shot;
    shot.width = DisplayWidth(dpy, screen);
    shot.height = DisplayHeight(dpy, screen);
    int lit = 0, torn = 0;
    for (int i = 0; i < arg(4); ++i) {
      shot.pixels = RootPixels(0, 0, shot.width, shot.height);  // one request: one moment
      if (shot.pixels.empty()) return 2;
      if (std::find(shot.pixels.begin(), shot.pixels.end(), colour) == shot.pixels.end()) continue;
      ++lit;
      if (CutSquare(shot, colour, back) && ++torn == 1) WriteShot("torn.ppm", shot);
    }
    std::printf("grabs=%d lit=%d torn=%d\n", arg(4), lit, torn);
  } else if (cmd == "saver") {
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(dpy, &event_base, &error_base)) return 2;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info);
    std::puts(info->state == ScreenSaverOn ? (info->kind == ScreenSaverExternal ? "external" : "on")
              : info->state == ScreenSaverOff ? "off"
                                              : "disabled");
    XFree(info);
  } else if (cmd == "grabs") {
    return Grabs();
  } else if (cmd == "close" && argc == 3) {
    const int status = Close(ParseId(argv[2]));
    XCloseDisplay(dpy);
    return status;
  } else if (cmd == "own" && argc == 3) {
    return Own(argv[2]);
  } else if (cmd == "cursor") {
    XFixesCursorImage* cursor = XFixesGetCursorImage(dpy);
    if (!cursor) return 2;
    bool blank = true;
    for (int i = 0; i < cursor->width * cursor->height; ++i) {
      if (cursor->pixels[i] & 0xFF000000UL) blank = false;
    }
    XFree(cursor);
    std::puts(blank ? "blank" : "visible");
  } else {
    XCloseDisplay(dpy);
    return Usage();
  }
  XCloseDisplay(dpy);
  return 0;
}
