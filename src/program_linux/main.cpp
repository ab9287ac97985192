// ホバーキン: a screen saver for X11.
#include "program.h"

int main(int argc, char** argv) {
  return hoverkin::RunProgram(argc, argv);
}
