// Large pixel buffers on Windows: the heap serves them all (large pages need a privilege an
// ordinary user lacks).
#include "pagememory.h"

namespace hoverkin {

void* AllocateLargePages(std::size_t, std::size_t& mapped) {
  mapped = 0;
  return nullptr;
}

void FreeLargePages(void*, std::size_t) {}

}  // namespace hoverkin
