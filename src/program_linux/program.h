// The program's entry: the single-instance test, the mode chosen by the first argument, and then
// either the full-screen saver's first picture, made without Qt, or the Qt part straight away.
#pragma once

namespace hoverkin {

// Runs the program; returns its exit code: 0 for every normal end, 1 after the last-resort box
// (or, with no X display to show it on, after the message on stderr).
int RunProgram(int argc, char** argv);

}  // namespace hoverkin
