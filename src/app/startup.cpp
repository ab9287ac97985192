#include "startup.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
#include "cmdline.h"
#include "desktopview.h"
#include "embedded.h"
#include "errorpolicy.h"
#include "hostwatch.h"
#include "programicon.h"
#include "rtl.h"
#include "saverview.h"
#include "setparam.h"
#include "settings.h"
#include "signalwatch.h"
#include "usage.h"
#include "x11display.h"
#include "x11singleinstance.h"
#include "x11windows.h"

namespace hoverkin {

namespace {

// ParamStr: the arguments as the program was given them.
class Arguments {
 public:
  Arguments(int argc, char** argv) : args_(argv, argv + argc) {}
  std::string operator[](std::size_t i) const { return i < args_.size() ? args_[i] : ""; }

 private:
  std::vector<std::string> args_;
};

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

// Where the environment asks Qt to scale its windows, the saver takes Qt's window (DesktopView),
// which covers the screen whatever the scale and gives the scale's ratio for the icons.
bool QtWouldScale() {
  const QByteArray enable = qgetenv("QT_ENABLE_HIGHDPI_SCALING");
  return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
         qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS") ||
         (!enable.isEmpty() && enable != "0");
}

int RunSaver(const Arguments& args, const StartUp& run, Display* display,
             const std::function<void()>& start_qt, std::optional<SignalWatch>& terminations) {
  // One full-screen saver per screen, even for starts at the same instant: the claim is taken
  // before the window exists, and a start that finds it taken ends as if it had found the window.
  const SaverClaim claim(display);
  if (!claim.Held()) return 0;
  // The window made with Xlib shows the first picture before Qt has started.
  if (!QtWouldScale()) {
    if (auto view = SaverView::Create({SettingsFilePath(), args[1], start_qt})) {
      view->Form().ApplySettingOverrides(run.overrides);
      view->ShowFirstPicture();
      start_qt();
      return view->Run(*terminations);
    }
  }
  start_qt();
  DesktopView view({SettingsFilePath(), 0, args[1]});
  view.Form().ApplySettingOverrides(run.overrides);
  return RunDesktop(view, *terminations);
}

int RunPreview(const Arguments& args, const StartUp& run, SignalWatch& terminations) {
  Display* display = QtDisplay();
  if (display && TopLevelWindowOfClassExists(display, kSaverWindowClass)) return 0;
  const auto host = static_cast<XWindowId>(PreviewHostFromArgument(args[2]));
  // A host that is no window leaves nothing to draw in: no window is shown and nothing hidden.
  const auto geometry = display ? QueryWindowGeometry(display, host) : std::nullopt;
  if (!geometry) {
    Complain("no window \"" + args[2] + "\" to show the preview in");
    return 0;
  }
  MapWindow(display, host);
  HostWatch watch(host);
  DesktopView view({SettingsFilePath(), host, args[1]});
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

}  // namespace

int RunProgram(int argc, char** argv) {
  const Arguments args(argc, argv);
  const std::vector<std::string> switches(argv + std::min(argc, 1), argv + argc);
  const StartUp run = ReadCommandLine(switches, std::getenv("XSCREENSAVER_WINDOW"));
  // Asked for by a person at a terminal: no display needed, no saver started.
  if (run.mode == Mode::Help || run.mode == Mode::Version) {
    std::fputs(run.mode == Mode::Help ? UsageText(HOVERKIN_VERSION).c_str()
                                      : "hoverkin " HOVERKIN_VERSION "\n",
               stdout);
    return 0;
  }
  // Is a saver window open already? (A daemon's window draws beside it: the daemon decides.)
  // The connection stays open for the run: the saver's claim on the screen is held on it.
  const DisplayConnection display = OpenDisplay();
  if (!display) {
    Complain("cannot open the X display \"" + DisplayName() + "\"");
    return kFatalExitCode;
  }
  if (run.mode != Mode::Embedded &&
      (TopLevelWindowOfClassExists(display.get(), kSaverWindowClass) ||
       SaverClaimed(display.get()))) {
    return 0;
  }
  for (const std::string& warning : run.warnings) Complain(warning);

  // An X11 program: it runs on X (XWayland included) whatever platform the desktop suggests to Qt
  // programs; the display is the one just reached.
  qputenv("QT_QPA_PLATFORM", "xcb");
  // The saver works in the screen's own pixels, whatever scale the desktop asks for.
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  // The program's name: the default application title, and the class of every window but the
  // saver's, which names its own.
  QCoreApplication::setApplicationName(QStringLiteral("hoverkin"));
  // Qt sees the program's name alone: every argument is the program's own, so "-platform xyz" or
  // "/c -reverse" is a switch like any other, never an instruction to Qt. (Qt keeps these two
  // for as long as the application lives.)
  char program_name[] = "hoverkin";
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : program_name, nullptr};
  int qt_argc = 1;
  // Qt starts when first needed: at once in every mode but the full-screen saver's, whose first
  // picture comes first.
  std::optional<HoverkinApplication> app;
  std::optional<SignalWatch> terminations;
  const std::function<void()> start_qt = [&] {
    if (app) return;
    app.emplace(qt_argc, qt_argv);
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close decides
    EndQuietlyWhenDisplayIsLost();
    terminations.emplace();
  };

  try {
    if (run.mode == Mode::Saver) return RunSaver(args, run, display.get(), start_qt, terminations);
    start_qt();
    switch (run.mode) {
      case Mode::Settings:
        return RunSettings(*terminations);
      case Mode::Password:
        return RunPassword(*terminations);
      case Mode::Preview:
        return RunPreview(args, run, *terminations);
      case Mode::Embedded:
        return RunEmbedded(run, args[1], *terminations);
      case Mode::Saver:
      case Mode::Help:
      case Mode::Version:
        return RunSaver(args, run, display.get(), start_qt, terminations);
    }
  } catch (const std::exception& error) {
    start_qt();
    // A signal while the box is up ends the run as dismissing the box would.
    QObject::connect(&*terminations, &SignalWatch::terminationRequested,
                     [] { QCoreApplication::exit(kFatalExitCode); });
    ReportFatalError(error);
    return kFatalExitCode;
  }
  return 0;
}

}  // namespace hoverkin
