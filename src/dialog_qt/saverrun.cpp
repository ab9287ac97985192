#include "saverrun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include "errorpolicy.h"
#include "keepontop.h"
#include "signalwatch.h"
#include "x11grab.h"
#include "x11saverwindow.h"

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace hoverkin {

SaverRun::SaverRun(SaverScreen& screen) : screen_(screen), events_(screen.Connection()) {
  idle_timer_.setSingleShot(true);
  idle_timer_.setInterval(0);
  QObject::connect(&idle_timer_, &QTimer::timeout, [this] { StartFrame(); });
  screen_.SetLoop(this);
}

SaverRun::~SaverRun() {
  screen_.SetLoop(nullptr);
  events_.Stop();
  input_grab_.reset();
  idle_timer_.stop();
}

int SaverRun::Exec(SignalWatch& terminations) {
  QObject::connect(&terminations, &SignalWatch::terminationRequested, [this] { Terminate(); });
  screen_.SignalsWatched();
  if (screen_.CloseRequested()) return 0;
  const auto window = screen_.Window().Id();
  input_grab_ = std::make_unique<InputGrab>(screen_.Connection(), window);
  // Only an error box of ours may cover the saver.
  keep_on_top_ = std::make_unique<KeepOnTop>(window, [] {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible()) return true;
    }
    return false;
  });
  events_.Listen([this](const XEvent& event) { OnEvent(event); }, [this] { AfterEvents(); });
  idle_timer_.start();
  return QCoreApplication::exec();
}

void SaverRun::WithoutGrabs(const std::function<void()>& show) {
  // The grabs are held on the saver's own connection: the box, on Qt's, would get no input.
  const bool grabbed = static_cast<bool>(input_grab_);
  input_grab_.reset();
  show();
  if (grabbed)
    input_grab_ = std::make_unique<InputGrab>(screen_.Connection(), screen_.Window().Id());
}

bool SaverRun::Wait(std::int32_t ms) {
  return wait_(ms, terminating_);
}

void SaverRun::Close() {
  if (frames_stopped_) {
    QCoreApplication::exit(kFatalExitCode);  // a fatal error has ended the frames already
    return;
  }
  if (screen_.Form().InFrame()) return;  // the frame ends first
  idle_timer_.stop();
  QCoreApplication::exit(0);
}

void SaverRun::Terminate() {
  screen_.Close();
  // Within a frame the event loop runs only inside the frame's wait: cut it short.
  terminating_ = true;
}

void SaverRun::OnEvent(const XEvent& event) {
  TDesktopWindow& form = screen_.Form();
  switch (event.type) {
    case KeyPress:
      screen_.Guarded([&] { form.FormKeyDown(); });
      break;
    case MotionNotify:
      screen_.Guarded([&] { form.FormMouseMove(); });
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1) left_pressed_ = true;
      break;
    case ButtonRelease: {
      if (event.xbutton.button != Button1 || !left_pressed_) break;
      left_pressed_ = false;
      // A click is a press and a release over the window.
      const XButtonEvent& b = event.xbutton;
      if (b.window == screen_.Window().Id() && b.x >= 0 && b.y >= 0 && b.x < screen_.Width() &&
          b.y < screen_.Height()) {
        screen_.Guarded([&] { form.FormClick(); });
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
      if (screen_.Window().IsCloseRequest(event)) screen_.Close();
      break;
  }
}

void SaverRun::AfterEvents() {
  if (exposed_.empty()) return;
  screen_.Exposed(exposed_);
  exposed_.clear();
}

void SaverRun::StartFrame() {
  if (screen_.CloseRequested() || frames_stopped_) return;
  bool done = true;
  try {
    screen_.Form().AppIdle(done);
  } catch (const std::exception& error) {
    frames_stopped_ = true;
    input_grab_.reset();  // the box needs the keyboard and the pointer
    ReportFatalError(error);
    QCoreApplication::exit(kFatalExitCode);
    return;
  }
  if (screen_.CloseRequested()) {
    QCoreApplication::exit(0);
    return;
  }
  if (!done) idle_timer_.start();
}

}  // namespace hoverkin
