// Where the program file itself is, through any link to it (xscreensaver runs it through one).
#pragma once

#include <string>

namespace hoverkin {

// Its folder ("." when unknown).
std::string ProgramFolder();
// Its name ("hoverkin" when unknown).
std::string ProgramFileName();

}  // namespace hoverkin
