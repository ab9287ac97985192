// The X11 saver: one host for every saver run on an X display, in Xlib alone, with its own loop.
//
// - Full screen ("/s"): a window of its own over the whole X screen (every monitor), past the
//   window manager, holding the keyboard and the pointer from its first picture on, kept above
//   ordinary windows (others' override-redirect windows stay above it), registered as the
//   server's screen saver, closed by WM_DELETE_WINDOW too.
// - Preview ("/p WINDOW"): a child window of the host at (0, 0) with its size, following it;
//   no input; ends when the host goes.
// - Embedded (a daemon's "--root" or "--window-id"): no window of its own; it draws into the
//   daemon's window and follows its size; the daemon owns the input and ends it by SIGTERM.
//
// The form (TDesktopWindow) and the rules of a run (FrameDriver, RunMode) are the core's; this
// edge forwards events and pixels and sleeps in one poll() over the X connection, the termination
// signals and the nearest deadline. Frames go up as one unit (X11Presenter); exposed parts are
// put again from the frame buffer; a host's size is taken from the server itself (never from an
// event another client could forge), within the screen, at most once a frame.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "cmdline.h"
#include "runmode.h"
#include "x11windows.h"

typedef struct _XDisplay Display;

namespace hoverkin {

struct X11SaverOptions {
  RunMode mode = RunMode::FullScreen;
  // Preview: the host window; Embedded: the daemon's window. Unused full screen.
  XWindowId window = 0;
  std::string settings_path;
  std::string first_argument;  // ParamStr(1)
  std::string instance;        // WM_CLASS's instance part: the program file's name
  std::vector<SettingOverride> overrides;
  // The boxes (the toolkit is loaded for them); each returns once dismissed. Never called in
  // a daemon's window: there the reason goes to stderr and the run ends.
  std::function<void(const std::exception&)> show_handler_error;  // the run goes on
  std::function<void(const std::exception&)> report_fatal_error;  // the run then ends with 1
};

// Runs the saver on `display` (the caller's connection, which it keeps) until it ends; the exit
// code: 0 for every normal end (input, a close request, SIGTERM, SIGINT, SIGHUP, the host gone),
// 1 after a fatal error. A host window that does not exist: a line on stderr, 0. The X server's
// going ends the program at once with 0.
int RunX11Saver(Display* display, X11SaverOptions options);

}  // namespace hoverkin
