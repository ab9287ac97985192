#include "program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdline.h"
#include "complain.h"
#include "errors.h"
#include "programfile.h"
#include "qtpart.h"
#include "settings.h"
#include "usage.h"
#include "waylandsaver.h"
#include "x11saverhost.h"
#include "x11singleinstance.h"
#include "x11windows.h"

namespace hoverkin {

namespace {

bool IsDialog(Mode mode) {
  return mode == Mode::Settings || mode == Mode::Password;
}

// Whether the dialog or the password box shows as a native Wayland window: on a Wayland session,
// unless X is forced or the user chose Qt's platform.
bool DialogOnWayland(Mode mode) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* forced = std::getenv("HOVERKIN_DISPLAY_SYSTEM");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!IsDialog(mode) || !wayland || !wayland[0] || (forced && std::string(forced) == "x11")) {
    return false;
  }
  return !platform || std::string(platform).rfind("wayland", 0) == 0;
}

// The toolkit's platform for the dialog and the boxes: the desktop's own (Wayland's where a
// Wayland session runs), but X for boxes over the X11 saver, which must stand on its server.
void ChooseQtPlatform(Mode mode) {
  const bool native_wayland = DialogOnWayland(mode);
  if (!native_wayland || !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", native_wayland ? "wayland" : "xcb", 1);
  }
  // The dialog keeps the pixel sizes of its form whatever scale the desktop asks for.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
}

// The dialog or the password box as a Wayland window: no X display is opened for it.
int RunDialogOnWayland(int argc, char** argv, const StartUp& run) {
  for (const std::string& warning : run.warnings) Complain(warning);
  ChooseQtPlatform(run.mode);
  QtPartLoader qt(argc, argv);
  try {
    return qt().Run(run);
  } catch (const std::exception& error) {
    qt().ReportFatalError(error);
    return 1;
  }
}

}  // namespace

int RunProgram(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
  const std::vector<std::string> switches(argv + std::min(argc, 1), argv + argc);
  const StartUp run = ReadCommandLine(switches, std::getenv("XSCREENSAVER_WINDOW"));
  // Asked for by a person at a terminal: no display needed, no saver started.
  if (run.mode == Mode::Help || run.mode == Mode::Version) {
    std::fputs(run.mode == Mode::Help ? UsageText(HOVERKIN_VERSION).c_str()
                                      : "hoverkin " HOVERKIN_VERSION "\n",
               stdout);
    return 0;
  }
  // On a Wayland session with the layer shell the full-screen saver is Wayland's; the modes that
  // draw into X windows have none there without X.
  if (auto code = RunWaylandSaverIfChosen(run)) return *code;
  if (DialogOnWayland(run.mode)) return RunDialogOnWayland(argc, argv, run);
  // Is a saver window open already? (A daemon's window draws beside it: the daemon decides.)
  // The connection stays open for the run: the saver's claim on the screen is held on it, and the
  // X11 saver runs on it.
  const DisplayConnection display = OpenDisplay();
  if (!display) {
    Complain("cannot open the X display \"" + DisplayName() + "\"");
    return 1;
  }
  if (run.mode != Mode::Embedded &&
      (TopLevelWindowOfClassExists(display.get(), kSaverWindowClass) ||
       SaverClaimed(display.get()))) {
    return 0;
  }
  for (const std::string& warning : run.warnings) Complain(warning);
  ChooseQtPlatform(run.mode);

  // Declared first, gone last: the saver shows its boxes through it to the end. Loaded only when
  // a box or the dialog is to be shown.
  QtPartLoader qt(argc, argv);
  try {
    X11SaverOptions saver;
    saver.settings_path = SettingsFilePath();
    saver.first_argument = arg(1);
    saver.instance = ProgramFileName();
    saver.overrides = run.overrides;
    saver.show_handler_error = [&qt](const std::exception& error) { qt().ShowHandlerError(error); };
    saver.report_fatal_error = [&qt](const std::exception& error) { qt().ReportFatalError(error); };
    switch (run.mode) {
      case Mode::Settings:
      case Mode::Password:
        return qt().Run(run);
      case Mode::Preview: {
        // A host id that is no number is the last-resort box's (below).
        const auto host = static_cast<XWindowId>(PreviewHostFromArgument(arg(2)));
        // A host that is no window leaves nothing to draw in: nothing is shown or hidden.
        if (!QueryWindowGeometry(display.get(), host)) {
          Complain("no window \"" + arg(2) + "\" to show the preview in");
          return 0;
        }
        MapWindow(display.get(), host);
        saver.mode = RunMode::Preview;
        saver.window = host;
        return RunX11Saver(display.get(), std::move(saver));
      }
      case Mode::Embedded:
        saver.mode = RunMode::Embedded;
        saver.window = run.window;
        // The daemon's user could not dismiss a box: the reason goes to stderr instead.
        saver.show_handler_error = nullptr;
        saver.report_fatal_error = nullptr;
        return RunX11Saver(display.get(), std::move(saver));
      case Mode::Saver:
      case Mode::Help:
      case Mode::Version:
        break;
    }
    // One full-screen saver per screen, even for starts at the same instant: the claim is taken
    // before the window exists, and a start that finds it taken ends as if it had found the
    // window.
    const SaverClaim claim(display.get());
    if (!claim.Held()) return 0;
    saver.mode = RunMode::FullScreen;
    return RunX11Saver(display.get(), std::move(saver));
  } catch (const std::exception& error) {
    if (run.mode == Mode::Embedded) {
      Complain(error.what());
    } else {
      qt().ReportFatalError(error);
    }
    return 1;
  }
}

}  // namespace hoverkin
