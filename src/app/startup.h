// The program's entry: the single-instance test, the mode chosen by the first argument, the one
// main window of that mode and the event loop.
#pragma once

#include <cstdint>
#include <string_view>

namespace hoverkin {

// Runs the program; returns its exit code: 0 for every normal end, kFatalExitCode after the
// last-resort box (or, with no X display to show it on, after the message on stderr).
int RunProgram(int argc, char** argv);

// The preview host's window id from the second argument: decimal as StrToInt reads it, or
// hexadecimal after "0x" (or "$"). Raises EConvertError for any other text.
std::int32_t PreviewHostFromArgument(std::string_view text);

}  // namespace hoverkin
