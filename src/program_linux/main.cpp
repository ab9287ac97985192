// ホバーキン: a screen saver for X11 and Wayland.
#include "program.h"
#include "standardstreams.h"

int main(int argc, char** argv) {
  // Before any connection is opened: none may land on a standard stream's descriptor.
  hoverkin::OpenClosedStandardStreams();
  hoverkin::IgnoreBrokenPipes();
  return hoverkin::RunProgram(argc, argv);
}
