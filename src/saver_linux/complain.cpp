/*
 * Prints text through %s, so percent signs in it stay literal.
 */
#include "complain.h"

#include <cstdio>

namespace hoverkin {

void Complain(const std::string& text) {
  std::fprintf(stderr, "hoverkin: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace hoverkin
