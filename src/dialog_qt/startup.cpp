// The Qt part of the program: the application object, the signal watch, the settings dialog and
// the boxes.
#include <QCoreApplication>
#include <cstdlib>
#include <optional>

#include "application.h"
#include "errorpolicy.h"
#include "programicon.h"
#include "qtpart.h"
#include "settings.h"
#include "settingsdialog.h"
#include "signalwatch.h"
#include "x11display.h"

namespace hoverkin {

namespace {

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

class QtRun final : public QtPart {
 public:
  explicit QtRun(char* program) : qt_argv_{program, nullptr} {}
  ~QtRun() override {
    terminations_.reset();
    app_.reset();
  }

  void Start() override {
    if (app_) return;
    // The program's name: the default application title, and the class of every window.
    QCoreApplication::setApplicationName(QStringLiteral("hoverkin"));
    app_.emplace(qt_argc_, qt_argv_);
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close decides
    EndQuietlyWhenDisplayIsLost();
    terminations_.emplace();
  }

  void ShowHandlerError(const std::exception& error) override {
    Start();
    hoverkin::ShowHandlerError(error);
  }

  void ReportFatalError(const std::exception& error) override {
    Start();
    // A signal while the box is up ends the run as dismissing the box would.
    QObject::connect(&*terminations_, &SignalWatch::terminationRequested,
                     [] { QCoreApplication::exit(kFatalExitCode); });
    hoverkin::ReportFatalError(error);
  }

  int Run(const StartUp& run) override {
    Start();
    return run.mode == Mode::Password ? RunPassword(*terminations_) : RunSettings(*terminations_);
  }

 private:
  // Qt sees the program's name alone: every argument is the program's own, so "-platform xyz" or
  // "/c -reverse" is a switch like any other, never an instruction to Qt. (Qt keeps these two
  // for as long as the application lives.)
  int qt_argc_ = 1;
  char* qt_argv_[2];
  std::optional<HoverkinApplication> app_;
  std::optional<SignalWatch> terminations_;
};

}  // namespace

}  // namespace hoverkin

extern "C" hoverkin::QtPart* HoverkinQtPart(int argc, char** argv) {
  static char program_name[] = "hoverkin";
  (void)argc;
  return new hoverkin::QtRun(argc > 0 && argv[0] ? argv[0] : program_name);
}
