// The program's entry: the single-instance test, the mode chosen by the first argument, the one
// main window of that mode and the event loop.
#pragma once

#include <cstdint>
#include <string_view>

namespace hoverkin {

// Runs the program; returns its exit code: 0 for every normal end, kFatalExitCode after the
// last-resort box (or, with no X display to show it on, after the message on stderr).
int RunProgram(int argc, char** argv);

}  // namespace hoverkin
