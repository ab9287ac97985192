#include "saverview.h"

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include "displayscale.h"
#include "errorpolicy.h"
#include "keepontop.h"
#include "noticepicture.h"
#include "programicon.h"
#include "serversaver.h"
#include "x11capture.h"
#include "x11display.h"
#include "x11errortrap.h"
#include "x11grab.h"
#include "x11picturewindow.h"
#include "x11present.h"
#include "x11saverwindow.h"

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace hoverkin {

namespace {

// The program file's name, the instance part of the window's class (as Qt names its windows).
std::string ProgramFileName() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "hoverkin";
  path[n] = '\0';
  const std::string whole(path);
  return whole.substr(whole.find_last_of('/') + 1);
}

}  // namespace

std::unique_ptr<SaverView> SaverView::Create(Options options) {
  std::unique_ptr<SaverView> view(new SaverView(std::move(options)));
  Display* display = view->events_.get();
  if (!display || !X11Presenter::Suits(display, DefaultRootWindow(display))) return nullptr;
  // Errors of this connection (a window of another client that went) are never fatal; its loss
  // ends the program quietly, as Qt's does.
  QuietUntrappedErrors(display);
  EndQuietlyWhenOwnConnectionIsLost();
  view->window_ = std::make_unique<X11SaverWindow>(display, XScreenGeometry(display),
                                                   ProgramFileName(), ProgramIconPixels());
  view->presenter_ = X11Presenter::ForWindow(display, view->window_->Id());
  if (!view->presenter_) return nullptr;
  view->server_saver_ = std::make_unique<ServerSaverRefusal>(display);
  view->form_ = std::make_unique<TDesktopWindow>(*view, view->random_, view->ticks_,
                                                 view->options_.settings_path, 0,
                                                 view->options_.first_argument);
  view->Guard([&] { view->form_->FormCreate(); });
  return view;
}

SaverView::SaverView(Options options) : options_(std::move(options)) {}

SaverView::~SaverView() {
  input_grab_.reset();
  if (idle_timer_) idle_timer_->stop();
  keep_on_top_.reset();
  if (form_) Guard([&] { form_->FormDestroy(); });
  form_.reset();
  notice_.reset();
  // After the frame buffers: they are attached on the presenter's connection.
  presenter_.reset();
  server_saver_.reset();
  window_.reset();
  if (Display* display = events_.get()) {
    XSync(display, False);
    ForgetQuietErrors(display);
  }
}

void SaverView::ShowFirstPicture() {
  if (close_requested_) return;
  end_at_once_.emplace();
  Guard([&] { form_->FormShow(); });
  if (close_requested_) return;
  window_->Show();
  shown_ = true;
  // The first picture: the whole frame buffer as FormShow left it.
  if (const TBitmap* work = form_->WorkBitmap.get(); work && !work->Empty()) {
    const TRect whole{0, 0, work->Width(), work->Height()};
    presenter_->Put(*work, std::span<const TRect>(&whole, 1));
  }
  // The notice goes once the saver is over it.
  if (notice_released_) notice_.reset();
}

int SaverView::Run(SignalWatch& terminations) {
  QObject::connect(&terminations, &SignalWatch::terminationRequested, [this] { Terminate(); });
  // The watch has the signals now.
  end_at_once_.reset();
  if (close_requested_) return 0;
  idle_timer_ = std::make_unique<QTimer>();
  idle_timer_->setSingleShot(true);
  idle_timer_->setInterval(0);
  QObject::connect(idle_timer_.get(), &QTimer::timeout, [this] { StartFrame(); });
  wait_timer_ = std::make_unique<QTimer>();
  wait_timer_->setSingleShot(true);
  wait_timer_->setTimerType(Qt::PreciseTimer);
  Display* display = events_.get();
  const auto window = window_->Id();
  input_grab_ = std::make_unique<InputGrab>(display, window);
  keep_on_top_ = std::make_unique<KeepOnTop>(window, [] {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible()) return true;
    }
    return false;
  });
  events_.Listen([this](const XEvent& event) { OnEvent(event); }, [this] { AfterEvents(); });
  idle_timer_->start();
  return QCoreApplication::exec();
}

bool SaverView::QtRunning() const {
  return QCoreApplication::instance() != nullptr;
}

template <class Handler>
void SaverView::Guard(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void SaverView::ShowError(const std::exception& error) {
  if (!QtRunning() && options_.start_qt) options_.start_qt();
  // The box takes the keyboard and the pointer, which the grabs hold on our own connection.
  const bool grabbed = static_cast<bool>(input_grab_);
  input_grab_.reset();
  ShowHandlerError(error);
  if (grabbed) input_grab_ = std::make_unique<InputGrab>(events_.get(), window_->Id());
}

// DesktopHost ----------------------------------------------------------------------------------

int SaverView::Width() const {
  return XScreenGeometry(events_.get()).width;
}

int SaverView::Height() const {
  return XScreenGeometry(events_.get()).height;
}

TPoint SaverView::ClientOrigin() const {
  if (auto where = QueryWindowGeometry(events_.get(), static_cast<XWindowId>(window_->Id()))) {
    return {where->x, where->y};
  }
  return {0, 0};
}

std::unique_ptr<TBitmap> SaverView::NewFrameBuffer(int w, int h) {
  if (auto shared = presenter_->NewFrameBuffer(w, h)) return shared;
  return DesktopHost::NewFrameBuffer(w, h);
}

void SaverView::CaptureScreen(int x, int y, TBitmap& into) {
  CaptureRootInto(events_.get(), x, y, into);
}

void SaverView::ShowCursor(bool show) {
  window_->ShowCursor(show);
}

void SaverView::Close() {
  close_requested_ = true;
  if (!QtRunning()) return;  // before the event loop: it is never started
  if (frames_stopped_) {
    QCoreApplication::exit(kFatalExitCode);  // a fatal error has ended the frames already
    return;
  }
  if (form_ && form_->InFrame()) return;  // the frame ends first
  if (idle_timer_) idle_timer_->stop();
  QCoreApplication::exit(0);
}

void SaverView::Terminate() {
  Close();
  // Within a frame the event loop runs only inside the frame's wait: cut it short.
  terminating_ = true;
}

void SaverView::ShowLoadingNotice() {
  Display* display = events_.get();
  const WindowGeometry monitor = PrimaryMonitorGeometry(display);
  const TBitmap picture = NoticePicture();
  const int x = monitor.x + std::max(0, (monitor.width - picture.Width()) / 2);
  const int y = monitor.y + std::max(0, (monitor.height - picture.Height()) / 2);
  notice_released_ = false;
  notice_ =
      std::make_unique<X11PictureWindow>(display, x, y, picture, "frmLoad", "hoverkin", "hoverkin");
}

void SaverView::ReleaseLoadingNotice() {
  // Gone once the saver window has come up over it.
  notice_released_ = true;
  if (shown_) notice_.reset();
}

void SaverView::Present(const TBitmap& work, std::span<const TRect> dirty) {
  if (shown_) presenter_->Put(work, dirty);
}

void SaverView::AwaitPresented() {
  presenter_->AwaitRead();
}

bool SaverView::Wait(std::int32_t ms) {
  if (terminating_) return false;
  if (!wait_timer_) {  // no event loop yet: only the time passes
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
    return true;
  }
  // Events are handled in place until the timer has run out.
  wait_timer_->start(ms);
  while (wait_timer_->isActive() && !terminating_) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  wait_timer_->stop();
  return !terminating_;
}

int SaverView::DisplayScale() const {
  // Qt does not scale here (the caller took DesktopView where it would).
  return hoverkin::DisplayScale(events_.get(), 1.0);
}

// Events ---------------------------------------------------------------------------------------

void SaverView::OnEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
      Guard([&] { form_->FormKeyDown(); });
      break;
    case MotionNotify:
      Guard([&] { form_->FormMouseMove(); });
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1) left_pressed_ = true;
      break;
    case ButtonRelease: {
      if (event.xbutton.button != Button1 || !left_pressed_) break;
      left_pressed_ = false;
      // A click is a press and a release over the window.
      const XButtonEvent& b = event.xbutton;
      if (b.window == window_->Id() && b.x >= 0 && b.y >= 0 && b.x < Width() && b.y < Height()) {
        Guard([&] { form_->FormClick(); });
      }
      break;
    }
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      exposed_.push_back({e.x, e.y, e.x + e.width, e.y + e.height});
      break;
    }
    default:
      // A close request from outside: the window stays until the program ends.
      if (window_->IsCloseRequest(event)) Close();
      break;
  }
}

void SaverView::AfterEvents() {
  if (exposed_.empty()) return;
  // The frame buffer is whole whenever events are handled: in a frame's wait or between frames.
  if (const TBitmap* work = form_ ? form_->WorkBitmap.get() : nullptr; work && shown_) {
    presenter_->Put(*work, exposed_);
  }
  exposed_.clear();
}

// The frame loop -------------------------------------------------------------------------------

void SaverView::StartFrame() {
  if (close_requested_ || frames_stopped_) return;
  bool done = true;
  try {
    form_->AppIdle(done);
  } catch (const std::exception& error) {
    frames_stopped_ = true;
    input_grab_.reset();  // the box needs the keyboard and the pointer
    ReportFatalError(error);
    QCoreApplication::exit(kFatalExitCode);
    return;
  }
  if (close_requested_) {
    QCoreApplication::exit(0);
    return;
  }
  if (!done) idle_timer_->start();
}

}  // namespace hoverkin
