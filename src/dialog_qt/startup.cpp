// The Qt part of the program: the application object, the signal watch, and the run of each mode
// in Qt's windows.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "application.h"
#include "desktopview.h"
#include "embedded.h"
#include "errorpolicy.h"
#include "hostwatch.h"
#include "programicon.h"
#include "qtpart.h"
#include "rtl.h"
#include "saverrun.h"
#include "settings.h"
#include "settingsdialog.h"
#include "signalwatch.h"
#include "x11connectionloss.h"
#include "x11display.h"
#include "x11singleinstance.h"
#include "x11windows.h"

namespace hoverkin {

namespace {

void Complain(const std::string& text) {
  std::fprintf(stderr, "hoverkin: %s\n", text.c_str());
  std::fflush(stderr);
}

// The saver window's run: shown, then the event loop until its close.
int RunDesktop(DesktopView& view, SignalWatch& terminations) {
  QObject::connect(&terminations, &SignalWatch::terminationRequested, &view,
                   &DesktopView::Terminate);
  view.Start();
  if (view.CloseRequested()) return 0;
  return QCoreApplication::exec();
}

int RunSaver(const StartUp& run, const std::string& first_argument, SignalWatch& terminations) {
  DesktopView view({SettingsFilePath(), 0, first_argument});
  view.Form().ApplySettingOverrides(run.overrides);
  return RunDesktop(view, terminations);
}

int RunPreview(const StartUp& run, const std::string& first_argument,
               const std::string& second_argument, SignalWatch& terminations) {
  Display* display = QtDisplay();
  if (display && TopLevelWindowOfClassExists(display, kSaverWindowClass)) return 0;
  const auto host = static_cast<XWindowId>(PreviewHostFromArgument(second_argument));
  // A host that is no window leaves nothing to draw in: no window is shown and nothing hidden.
  const auto geometry = display ? QueryWindowGeometry(display, host) : std::nullopt;
  if (!geometry) {
    Complain("no window \"" + second_argument + "\" to show the preview in");
    return 0;
  }
  MapWindow(display, host);
  HostWatch watch(host);
  DesktopView view({SettingsFilePath(), host, first_argument});
  view.DrawInHost(watch, geometry->width, geometry->height, run.overrides);
  return RunDesktop(view, terminations);
}

int RunSettings(SignalWatch& terminations) {
  SetApplicationTitle(QString::fromUtf8("ホバーキン"));
  TSpotSet dialog(SettingsFilePath());
  QObject::connect(&dialog, &QDialog::finished, [] { QCoreApplication::exit(0); });
  QObject::connect(&terminations, &SignalWatch::terminationRequested,
                   [] { QCoreApplication::exit(0); });
  dialog.show();
  // Nothing else gives a new window the keyboard where no window manager runs.
  dialog.activateWindow();
  return QCoreApplication::exec();
}

int RunPassword(SignalWatch& terminations) {
  QObject::connect(&terminations, &SignalWatch::terminationRequested,
                   [] { QCoreApplication::exit(0); });
  ShowMessage(QStringLiteral("Password not supported"));
  return 0;
}

// The saver's picture is up while Qt starts: a server that goes meanwhile makes Qt's start fail
// (an abort, or exit code 1), and that too is a display lost.
bool qt_starting = false;
QtMessageHandler previous_handler = nullptr;

void EndIfDisplayLostInStart() {
  if (qt_starting && !OpenDisplay()) EndAfterDisplayLoss();
}

void EndIfDisplayLostInStart(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (type == QtFatalMsg) EndIfDisplayLostInStart();
  if (previous_handler) previous_handler(type, context, message);
}

class QtRun final : public QtPart {
 public:
  explicit QtRun(char* program) : qt_argv_{program, nullptr} {}
  ~QtRun() override {
    terminations_.reset();
    app_.reset();
  }

  void Start() override {
    if (app_) return;
    // The program's name: the default application title, and the class of every window but the
    // saver's, which names its own.
    QCoreApplication::setApplicationName(QStringLiteral("hoverkin"));
    static const bool registered = std::atexit([] { EndIfDisplayLostInStart(); }) == 0;
    (void)registered;
    qt_starting = true;
    previous_handler = qInstallMessageHandler(EndIfDisplayLostInStart);
    app_.emplace(qt_argc_, qt_argv_);
    qInstallMessageHandler(previous_handler);
    qt_starting = false;
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close decides
    EndQuietlyWhenDisplayIsLost();
    terminations_.emplace();
  }

  void ShowHandlerError(const std::exception& error) override {
    Start();
    if (saver_) {
      saver_->WithoutGrabs([&] { hoverkin::ShowHandlerError(error); });
    } else {
      hoverkin::ShowHandlerError(error);
    }
  }

  void ReportFatalError(const std::exception& error) override {
    Start();
    // A signal while the box is up ends the run as dismissing the box would.
    QObject::connect(&*terminations_, &SignalWatch::terminationRequested,
                     [] { QCoreApplication::exit(kFatalExitCode); });
    hoverkin::ReportFatalError(error);
  }

  int RunSaver(SaverScreen& screen) override {
    Start();
    SaverRun run(screen);
    saver_ = &run;
    const int code = run.Exec(*terminations_);
    saver_ = nullptr;
    return code;
  }

  int Run(const StartUp& run, const std::string& first_argument,
          const std::string& second_argument) override {
    Start();
    switch (run.mode) {
      case Mode::Settings:
        return RunSettings(*terminations_);
      case Mode::Password:
        return RunPassword(*terminations_);
      case Mode::Preview:
        return RunPreview(run, first_argument, second_argument, *terminations_);
      case Mode::Embedded:
        return RunEmbedded(run, first_argument, *terminations_);
      case Mode::Saver:
      case Mode::Help:
      case Mode::Version:
        return hoverkin::RunSaver(run, first_argument, *terminations_);
    }
    return 0;
  }

 private:
  // Qt sees the program's name alone: every argument is the program's own, so "-platform xyz" or
  // "/c -reverse" is a switch like any other, never an instruction to Qt. (Qt keeps these two
  // for as long as the application lives.)
  int qt_argc_ = 1;
  char* qt_argv_[2];
  std::optional<HoverkinApplication> app_;
  std::optional<SignalWatch> terminations_;
  SaverRun* saver_ = nullptr;
};

}  // namespace

}  // namespace hoverkin

extern "C" hoverkin::QtPart* HoverkinQtPart(int argc, char** argv) {
  static char program_name[] = "hoverkin";
  return new hoverkin::QtRun(argc > 0 && argv[0] ? argv[0] : program_name);
}
