#include "program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdline.h"
#include "qtpart.h"
#include "saverscreen.h"
#include "settings.h"
#include "usage.h"
#include "waylandsaver.h"
#include "x11singleinstance.h"
#include "x11windows.h"

namespace hoverkin {

namespace {

void Complain(const std::string& text) {
  std::fprintf(stderr, "hoverkin: %s\n", text.c_str());
  std::fflush(stderr);
}

bool IsSet(const char* name) {
  return std::getenv(name) != nullptr;
}

// Where the environment asks Qt to scale its windows, the saver runs in Qt's window, which covers
// the screen whatever the scale and gives the scale's ratio for the icons.
bool QtWouldScale() {
  const char* enable = std::getenv("QT_ENABLE_HIGHDPI_SCALING");
  return IsSet("QT_SCALE_FACTOR") || IsSet("QT_SCREEN_SCALE_FACTORS") ||
         (enable && enable[0] && std::string(enable) != "0");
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
  // Is a saver window open already? (A daemon's window draws beside it: the daemon decides.)
  // The connection stays open for the run: the saver's claim on the screen is held on it.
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
  const bool qt_would_scale = QtWouldScale();

  // An X11 program: it runs on X (XWayland included) whatever platform the desktop suggests to Qt
  // programs; the display is the one just reached.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The saver works in the screen's own pixels, whatever scale the desktop asks for.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);

  // Declared first, gone last: the saver's screen shows its errors through it to the end.
  QtPartLoader qt(argc, argv);
  try {
    if (run.mode != Mode::Saver) return qt().Run(run, arg(1), arg(2));
    // One full-screen saver per screen, even for starts at the same instant: the claim is taken
    // before the window exists, and a start that finds it taken ends as if it had found the
    // window.
    const SaverClaim claim(display.get());
    if (!claim.Held()) return 0;
    if (!qt_would_scale) {
      const auto show_error = [&qt](const std::exception& error) { qt().ShowHandlerError(error); };
      if (auto screen = SaverScreen::Create({SettingsFilePath(), arg(1), show_error})) {
        screen->Form().ApplySettingOverrides(run.overrides);
        screen->ShowFirstPicture();
        return qt().RunSaver(*screen);
      }
    }
    return qt().Run(run, arg(1), arg(2));
  } catch (const std::exception& error) {
    qt().ReportFatalError(error);
    return 1;
  }
}

}  // namespace hoverkin
