#include "x11saverhost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "complain.h"
#include "daemonpicture.h"
#include "desktop.h"
#include "displayscale.h"
#include "framedriver.h"
#include "noticepicture.h"
#include "programiconpixels.h"
#include "rtl.h"
#include "serversaver.h"
#include "terminationsignals.h"
#include "x11capture.h"
#include "x11connectionloss.h"
#include "x11errortrap.h"
#include "x11inputgrab.h"
#include "x11picturewindow.h"
#include "x11present.h"
#include "x11saverwindow.h"

namespace hoverkin {

namespace {

// How soon the saver goes back on top after another window came over it (a burst of restacking
// is one raise), and how often a grab another client holds is tried again.
constexpr std::int64_t kRaiseDelayMs = 50;
constexpr std::int64_t kGrabRetryMs = 50;

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The root's children above `ours`, lowest first.
std::vector<Window> WindowsAbove(Display* display, Window ours) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> above;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return above;
  }
  bool found = false;
  for (unsigned int i = 0; i < count; ++i) {
    if (found) above.push_back(children[i]);
    found = found || children[i] == ours;
  }
  if (children) XFree(children);
  return above;
}

// Puts `ours` just above the highest ordinary window that covers it. Windows that bypass the
// window manager (a locker's prompt, a notification, a menu) are other programs' own topmost
// windows: those that were above ours stay above it.
void RaiseAboveOrdinaryWindows(Display* display, Window ours) {
  X11ErrorTrap trap(display, {BadWindow, BadMatch});
  const std::vector<Window> above = WindowsAbove(display, ours);
  Window highest_ordinary = None;
  std::vector<Window> bypassing;  // viewable, lowest first, below the highest ordinary window
  std::vector<Window> passed;     // those of them that ours passes
  for (Window w : above) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable) continue;
    if (a.override_redirect) {
      bypassing.push_back(w);
    } else if (a.c_class == InputOutput) {
      highest_ordinary = w;
      passed = bypassing;
    }
  }
  if (highest_ordinary == None) return;
  XWindowChanges changes{};
  changes.sibling = highest_ordinary;
  changes.stack_mode = Above;
  XConfigureWindow(display, ours, CWSibling | CWStackMode, &changes);
  // Those bypassing windows that ours has just passed go back above it, in their own order.
  for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
    changes.sibling = ours;
    XConfigureWindow(display, *it, CWSibling | CWStackMode, &changes);
  }
  trap.Sync();
}

class X11SaverHost final : public DesktopHost {
 public:
  X11SaverHost(Display* display, X11SaverOptions options)
      : display_(display), options_(std::move(options)), rules_(RulesOf(options_.mode)) {}

  ~X11SaverHost() override {
    if (form_) Guarded([&] { form_->FormDestroy(); });
    driver_.reset();
    form_.reset();
    notice_.reset();
    Ungrab();
    // Before the windows: it waits for the last frame to be read, and its drawing state is theirs.
    presenter_.reset();
    server_saver_.reset();
    window_.reset();
    if (child_) XDestroyWindow(display_, child_);
    XSync(display_, False);
  }

  X11SaverHost(const X11SaverHost&) = delete;
  X11SaverHost& operator=(const X11SaverHost&) = delete;

  int Run();

  // DesktopHost
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int ScreenWidth() const override {
    return options_.mode == RunMode::Preview ? screen_.width : width_;
  }
  int ScreenHeight() const override {
    return options_.mode == RunMode::Preview ? screen_.height : height_;
  }
  TPoint ClientOrigin() const override {
    if (options_.mode == RunMode::FullScreen) return {screen_.x, screen_.y};
    if (auto where = QueryWindowGeometry(display_, static_cast<XWindowId>(target_)))
      return {where->x, where->y};
    return {0, 0};
  }
  std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) override {
    if (auto shared = presenter_->NewFrameBuffer(w, h)) return shared;
    return DesktopHost::NewFrameBuffer(w, h);
  }
  void CaptureScreen(int x, int y, TBitmap& into) override {
    if (photograph_) {
      Draw(into, 0, 0, (*photograph_)(into.Width(), into.Height()));
      into.Changed();
    } else {
      CaptureRootInto(display_, x, y, into);
    }
  }
  bool DrawsFirstLook(int x, int y, TBitmap& frame, const BackdropLook& look) override {
    // Full screen only, whose window shows nothing before its first picture: the server takes
    // the screen and draws that picture's look, and the frame buffer is filled, and the client
    // makes its look, only once the picture is up.
    if (options_.mode != RunMode::FullScreen || shown_ || photograph_ ||
        !presenter_->CanDrawLook(frame)) {
      return false;
    }
    if (look.ReadsScreen()) {
      // Without a compositing manager the window, mapped unpainted, shows the screen as it is:
      // the server takes the screen then, one pass over it less, but for the part the notice will
      // cover, taken now. A compositor may show a new window's unpainted inside as anything: the
      // screen is taken before the map there.
      const int w = frame.Width(), h = frame.Height();
      shows_screen_ = !CompositingManagerRuns(display_);
      TRect keep;
      if (rules_.loading_notice) {
        const TRect notice = NoticeRect();
        keep = {notice.Left - x, notice.Top - y, notice.Right - x, notice.Bottom - y};
      }
      if (!(shows_screen_ ? presenter_->TakeScreenLater(x, y, w, h, keep)
                          : presenter_->TakeScreen(x, y, w, h))) {
        // The client's own capture and look, as on a screen the server cannot draw for.
        Complain("the X server has no room for a copy of the screen; the saver copies it itself");
        shows_screen_ = false;
        return false;
      }
    }
    first_look_ = look;
    return true;
  }
  void ShowCursor(bool show) override {
    if (window_) window_->ShowCursor(show);
  }
  void Close() override {
    if (driver_) driver_->Close();
  }
  void ShowLoadingNotice() override {
    const TRect where = NoticeRect();
    notice_released_ = false;
    notice_ = std::make_unique<X11PictureWindow>(display_, where.Left, where.Top, NoticeImage(),
                                                 "frmLoad", options_.instance, "hoverkin");
  }
  void ReleaseLoadingNotice() override {
    // Gone once the saver window has come up over it.
    notice_released_ = true;
    if (shown_) notice_.reset();
  }
  void Present(const TBitmap& work, std::span<const TRect> dirty) override {
    if (!shown_) return;
    if (presenter_->Put(work, dirty)) sent_up_to_ = XNextRequest(display_);  // it flushed
  }
  void AwaitPresented() override { presenter_->AwaitRead(); }
  bool Wait(std::int32_t ms) override {
    const std::int64_t deadline = NowMs() + ms;
    // Where the server tells of each frame's read in an event, a short wait sleeps through it (it
    // would wake the saver a millisecond in) and reads what came meanwhile at its end. Otherwise
    // the connection is quiet unless something happened: watched throughout, input is handled at
    // once and a wait that ends with nothing come reads nothing.
    const bool watched = !presenter_->AnswersFrames() || ms > kUnwatchedWaitMs;
    while (!Closing()) {
      const std::int64_t left = deadline - NowMs();
      if (left <= 0) return true;
      Pump(static_cast<int>(std::min<std::int64_t>(left, 1000)), watched);
    }
    return false;
  }
  int DisplayScale() const override { return hoverkin::DisplayScale(display_); }

 private:
  bool Closing() const { return driver_ && driver_->Closing(); }
  const TBitmap& NoticeImage() {
    if (!notice_picture_) notice_picture_ = NoticePicture();
    return *notice_picture_;
  }
  // Where the notice goes on the root: the middle of the primary monitor.
  TRect NoticeRect() {
    const WindowGeometry& monitor = primary_monitor_;
    const TBitmap& picture = NoticeImage();
    const int x = monitor.x + std::max(0, (monitor.width - picture.Width()) / 2);
    const int y = monitor.y + std::max(0, (monitor.height - picture.Height()) / 2);
    return {x, y, x + picture.Width(), y + picture.Height()};
  }

  // Makes the mode's window (none in a daemon's) and watches; false when there is nothing to draw
  // in (the host window does not exist).
  bool MakeWindows();
  // Events waiting are handled, then the loop sleeps for at most `timeout_ms` until more come
  // (unless not `watched`: then the connection is read once the time is up), a signal or the next
  // deadline of its own; what came meanwhile is handled too.
  void Pump(int timeout_ms, bool watched = true);
  // The events waiting: those Xlib holds already, and with `read` those on the connection too.
  void HandleQueued(bool read);
  void Handle(XEvent& event);
  void AfterEvents();
  void RunDeadlines();
  // The host's real size, within the screen, applied between frames.
  void FollowHostSize();
  void Grab();
  void Ungrab();
  // Runs an event handler of the form; an error it raises is the run's as described in the header.
  void Guarded(const std::function<void()>& handler);
  void HandlerError(const std::exception& error);
  void FatalError(const std::exception& error);
  // Shows a box with the grabs let go and the signals ending the program at once.
  void WithBox(const std::function<void(const std::exception&)>& box, const std::exception& error);

  Display* display_;
  X11SaverOptions options_;
  RunRules rules_;
  SystemRandom random_;
  SystemTicks ticks_;
  WindowGeometry screen_;
  // Asked before the first picture: once the screen's copy is on its way, a question to the
  // server would wait for it.
  WindowGeometry primary_monitor_;
  std::unique_ptr<X11SaverWindow> window_;  // full screen
  Window child_ = 0;                        // preview
  Window target_ = 0;                       // where frames go
  int width_ = 0, height_ = 0;
  std::unique_ptr<X11Presenter> presenter_;
  std::unique_ptr<ServerSaverRefusal> server_saver_;
  std::unique_ptr<X11PictureWindow> notice_;
  std::optional<TBitmap> notice_picture_;
  std::optional<DaemonPicture> photograph_;
  std::optional<BackdropLook> first_look_;  // the server draws the first picture's look
  bool shows_screen_ = false;               // the screen is taken once the window shows it
  std::unique_ptr<TDesktopWindow> form_;
  std::unique_ptr<FrameDriver> driver_;
  std::optional<TerminationSignalFd> signals_;
  bool shown_ = false;
  bool notice_released_ = false;
  bool keyboard_ = false, pointer_ = false;
  bool grabbing_ = false;  // the grabs are wanted (tried again until both are had)
  std::int64_t raise_at_ = 0, grab_at_ = 0;  // deadlines, 0 for none
  bool resize_pending_ = false;
  bool pumped_ = false;           // the connection has been read since the last frame began
  unsigned long sent_up_to_ = 0;  // the next request's number at the last flush
  std::vector<TRect> exposed_;
  int exit_code_ = 0;
};

bool X11SaverHost::MakeWindows() {
  screen_ = XScreenGeometry(display_);
  if (rules_.loading_notice) primary_monitor_ = PrimaryMonitorGeometry(display_);
  const Window host = options_.window;
  switch (options_.mode) {
    case RunMode::FullScreen:
      window_ = std::make_unique<X11SaverWindow>(display_, screen_, options_.instance,
                                                 ProgramIconPixels());
      target_ = window_->Id();
      width_ = screen_.width;
      height_ = screen_.height;
      // Every window mapped or restacked on the root: the saver goes back above it.
      XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
      break;
    case RunMode::Preview:
    case RunMode::Embedded: {
      // Selected first, asked second: a host destroyed in between is not missed.
      X11ErrorTrap trap(display_, {BadWindow});
      XSelectInput(display_, host,
                   StructureNotifyMask | (options_.mode == RunMode::Embedded ? ExposureMask : 0));
      const auto geometry = QueryWindowGeometry(display_, static_cast<XWindowId>(host));
      if (trap.Sync() || !geometry) return false;
      width_ = std::clamp(geometry->width, 1, std::max(screen_.width, 1));
      height_ = std::clamp(geometry->height, 1, std::max(screen_.height, 1));
      if (options_.mode == RunMode::Embedded) {
        target_ = host;
        photograph_.emplace(display_, static_cast<XWindowId>(host));
        break;
      }
      // The preview's own window, in the screen's own visual whatever the host's: frames go up
      // without a conversion. It takes no input.
      XSetWindowAttributes attrs{};
      attrs.background_pixmap = None;
      attrs.border_pixel = 0;
      attrs.colormap = DefaultColormap(display_, DefaultScreen(display_));
      attrs.event_mask = ExposureMask;
      child_ = XCreateWindow(display_, host, 0, 0, static_cast<unsigned>(width_),
                             static_cast<unsigned>(height_), 0,
                             DefaultDepth(display_, DefaultScreen(display_)), InputOutput,
                             DefaultVisual(display_, DefaultScreen(display_)),
                             CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attrs);
      SetWindowClass(display_, static_cast<XWindowId>(child_), options_.instance,
                     kSaverWindowClass);
      target_ = child_;
      if (trap.Sync()) return false;
      break;
    }
  }
  presenter_ = X11Presenter::ForWindow(display_, target_);
  if (!presenter_) {
    Complain("the window's pixels are of a kind the saver cannot draw (not true colour)");
    return false;
  }
  if (rules_.own_window) server_saver_ = std::make_unique<ServerSaverRefusal>(display_);
  return true;
}

int X11SaverHost::Run() {
  // Until the loop reads them (creation, and the show handler's icon scan, which can take
  // minutes), the termination signals end the program at once.
  std::optional<EndAtOnceOnSignal> end_at_once;
  end_at_once.emplace();
  if (!MakeWindows()) {
    if (options_.mode != RunMode::FullScreen) {
      char id[32];
      std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(options_.window));
      Complain(std::string("no window ") + id + " to draw in");
    }
    return 0;
  }
  form_ = std::make_unique<TDesktopWindow>(*this, random_, ticks_, options_.settings_path,
                                           options_.mode);
  driver_ = std::make_unique<FrameDriver>(
      *form_, [this](const std::exception& error) { HandlerError(error); });
  Guarded([&] { form_->FormCreate(); });
  form_->ApplySettingOverrides(options_.overrides);
  // The show handler runs while the window is not yet on the screen: its capture never holds it.
  if (!Closing()) Guarded([&] { form_->FormShow(); });
  if (Closing()) return exit_code_;

  if (window_) {
    window_->Show();
  } else if (child_) {
    XMapWindow(display_, child_);
  }
  // The map, the grabs and the picture go on one connection: the server takes them in order.
  shown_ = true;
  if (rules_.own_window) {
    // Input is the saver's from its first picture on.
    grabbing_ = true;
    Grab();
    // A window may have come over ours meanwhile: a first look.
    raise_at_ = NowMs() + kRaiseDelayMs;
  }
  if (const TBitmap* work = form_->WorkBitmap.get(); work && !work->Empty()) {
    if (first_look_) {
      if (shows_screen_) presenter_->TakeShownScreen();
      presenter_->PutWithLook(*work, *first_look_, shows_screen_);
    } else {
      const TRect whole{0, 0, work->Width(), work->Height()};
      presenter_->Put(*work, std::span<const TRect>(&whole, 1));
    }
  }
  if (first_look_ && first_look_->ReadsScreen() && form_->WorkBitmap &&
      !presenter_->FillFromTakenScreen(*form_->WorkBitmap)) {
    form_->WorkBitmap->Fill(kBlack);  // the screen taken is lost: nothing better to show
  }
  first_look_.reset();
  // Before any exposure is repainted from the frame buffer.
  Guarded([&] { form_->FinishBackdrop(); });
  if (notice_released_) notice_.reset();

  signals_.emplace();
  end_at_once.reset();
  while (!Closing()) {
    // Between frames the connection is read unless the last frame's wait has just done so.
    if (!pumped_) Pump(0);
    pumped_ = false;
    if (Closing()) break;
    if (resize_pending_) FollowHostSize();
    try {
      if (!driver_->RunFrame()) break;
    } catch (const std::exception& error) {
      FatalError(error);
      break;
    }
  }
  return exit_code_;
}

void X11SaverHost::Pump(int timeout_ms, bool watched) {
  pumped_ = true;
  // Requests made since the last flush go out (a frame's are sent by its put). Sending, Xlib also
  // reads what has come; those events, and any read along with a reply, are handled before the
  // loop sleeps, or they would wait for its timeout.
  if (XNextRequest(display_) != sent_up_to_) {
    XFlush(display_);
    sent_up_to_ = XNextRequest(display_);
  }
  HandleQueued(false);
  if (Closing()) return;
  const std::int64_t now = NowMs();
  std::int64_t wait = std::max(timeout_ms, 0);
  for (std::int64_t at : {raise_at_, grab_at_}) {
    if (at) wait = std::min(wait, std::max<std::int64_t>(at - now, 0));
  }
  // Unwatched, the connection's end (an error or hang-up, always reported) still wakes the loop.
  pollfd fds[2] = {{ConnectionNumber(display_), static_cast<short>(watched ? POLLIN : 0), 0},
                   {signals_ ? signals_->Fd() : -1, POLLIN, 0}};
  const int ready = poll(fds, 2, static_cast<int>(wait));
  // Each descriptor is read only when it has something (or the unwatched time is up): a frame's
  // wait costs a few calls.
  if (ready > 0 && fds[1].revents && signals_->Arrived()) Close();
  if (ready > 0 ? fds[0].revents != 0 : ready == 0 && !watched) HandleQueued(true);
  RunDeadlines();
}

void X11SaverHost::HandleQueued(bool read) {
  // Reading, a broken connection ends the program (Xlib's handler for it).
  // The socket is read once; what handling the events brings in (replies' company) is in the
  // queue, and what comes later wakes the next poll.
  bool any = false;
  for (int queued = XEventsQueued(display_, read ? QueuedAfterReading : QueuedAlready); queued > 0;
       queued = XEventsQueued(display_, QueuedAlready)) {
    XEvent event;
    XNextEvent(display_, &event);
    Handle(event);
    any = true;
  }
  if (any) AfterEvents();
}

void X11SaverHost::Handle(XEvent& event) {
  const Window host = options_.window;
  // The server's word that it has read a frame: the presenter's to count.
  if (presenter_ && presenter_->Completed(event.type)) return;
  switch (event.type) {
    case KeyPress:
      if (window_ && event.xkey.window == window_->Id()) driver_->KeyPressed();
      break;
    case MotionNotify:
      if (window_ && event.xmotion.window == window_->Id()) driver_->PointerMoved();
      break;
    case ButtonPress:
      if (window_ && event.xbutton.window == window_->Id()) {
        driver_->ButtonPressed(static_cast<int>(event.xbutton.button));
      }
      break;
    case ButtonRelease: {
      if (!window_) break;
      // A click is a press and a release over the window.
      const XButtonEvent& b = event.xbutton;
      const bool inside =
          b.window == window_->Id() && b.x >= 0 && b.y >= 0 && b.x < width_ && b.y < height_;
      driver_->ButtonReleased(static_cast<int>(b.button), inside);
      break;
    }
    case Expose:
      if (event.xexpose.window == target_) {
        const XExposeEvent& e = event.xexpose;
        exposed_.push_back({e.x, e.y, e.x + e.width, e.y + e.height});
      }
      break;
    case ConfigureNotify:
      if (window_ && event.xconfigure.event != event.xconfigure.window) {
        if (!raise_at_) raise_at_ = NowMs() + kRaiseDelayMs;  // a root child moved or restacked
      } else if (!window_ && event.xconfigure.window == host && !event.xconfigure.send_event) {
        // Only the server's word counts, and only its present value (read when applied).
        resize_pending_ = true;
      }
      break;
    case MapNotify:
    case CirculateNotify:
      if (window_ && !raise_at_) raise_at_ = NowMs() + kRaiseDelayMs;
      break;
    case DestroyNotify:
      // The host destroyed: nothing is left to draw in (its children went with it).
      if (!window_ && event.xdestroywindow.window == host && !event.xdestroywindow.send_event) {
        child_ = 0;
        Close();
      }
      break;
    case ClientMessage:
      // A close request from outside: the window stays until the program ends.
      if (window_ && window_->IsCloseRequest(event)) Close();
      break;
    default:
      break;
  }
}

void X11SaverHost::AfterEvents() {
  if (exposed_.empty()) return;
  // The frame buffer is whole whenever events are handled: in a frame's wait or between frames.
  if (const TBitmap* work = form_ ? form_->WorkBitmap.get() : nullptr; work && shown_) {
    presenter_->Put(*work, exposed_);
  }
  exposed_.clear();
}

void X11SaverHost::RunDeadlines() {
  const std::int64_t now = NowMs();
  if (raise_at_ && now >= raise_at_) {
    raise_at_ = 0;
    if (window_) RaiseAboveOrdinaryWindows(display_, window_->Id());
  }
  if (grab_at_ && now >= grab_at_) {
    grab_at_ = 0;
    Grab();
  }
}

void X11SaverHost::FollowHostSize() {
  resize_pending_ = false;
  const auto geometry = QueryWindowGeometry(display_, static_cast<XWindowId>(options_.window));
  if (!geometry) return;  // gone: its DestroyNotify ends the run
  const int w = std::clamp(geometry->width, 1, std::max(screen_.width, 1));
  const int h = std::clamp(geometry->height, 1, std::max(screen_.height, 1));
  if (w == width_ && h == height_) return;
  presenter_->AwaitRead();  // the server reads nothing of the buffers about to go
  width_ = w;
  height_ = h;
  if (child_) {
    X11ErrorTrap trap(display_, {BadWindow});
    XResizeWindow(display_, child_, static_cast<unsigned>(w), static_cast<unsigned>(h));
  }
  Guarded([&] { form_->Resized(); });
}

void X11SaverHost::Grab() {
  if (!grabbing_ || !window_) return;
  GrabInput(display_, window_->Id(), keyboard_, pointer_);
  // Another client may hold a grab for a moment (an open menu, a drag): tried again soon.
  if (!keyboard_ || !pointer_) grab_at_ = NowMs() + kGrabRetryMs;
}

void X11SaverHost::Ungrab() {
  if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
  if (pointer_) XUngrabPointer(display_, CurrentTime);
  keyboard_ = pointer_ = false;
  XFlush(display_);
}

void X11SaverHost::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    HandlerError(error);
  }
}

void X11SaverHost::HandlerError(const std::exception& error) {
  if (options_.mode == RunMode::Embedded || !options_.show_handler_error) {
    // No box inside a daemon's window: the daemon's user could not dismiss it.
    Complain(error.what());
    exit_code_ = 1;
    if (driver_) driver_->Close();
    return;
  }
  WithBox(options_.show_handler_error, error);
}

void X11SaverHost::FatalError(const std::exception& error) {
  exit_code_ = 1;
  if (options_.mode == RunMode::Embedded || !options_.report_fatal_error) {
    Complain(error.what());
    return;
  }
  WithBox(options_.report_fatal_error, error);
}

void X11SaverHost::WithBox(const std::function<void(const std::exception&)>& box,
                           const std::exception& error) {
  // The box is another connection's window: it needs the keyboard and the pointer.
  const bool grabbing = grabbing_;
  grabbing_ = false;
  grab_at_ = 0;
  Ungrab();
  {
    const EndAtOnceOnSignal nothing_reads_signals_meanwhile;
    box(error);
  }
  grabbing_ = grabbing;
  if (grabbing_ && !Closing()) Grab();
}

}  // namespace

int RunX11Saver(Display* display, X11SaverOptions options) {
  // Errors of this connection (a window of another client that went) are never fatal; its loss
  // ends the program quietly.
  QuietUntrappedErrors(display);
  EndQuietlyWhenConnectionIsLost();
  int code = 0;
  {
    X11SaverHost host(display, std::move(options));
    code = host.Run();
  }
  return code;
}

}  // namespace hoverkin
