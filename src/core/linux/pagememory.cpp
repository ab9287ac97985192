// Large pixel buffers on Linux: anonymous mappings aligned to huge pages.
#include "pagememory.h"

#include <sys/mman.h>

#include <cstdint>

namespace hoverkin {

void* AllocateLargePages(std::size_t bytes, std::size_t& mapped) {
  mapped = 0;
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (bytes < kHugePage) return nullptr;
  const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  // Mapped with a huge page of room, then trimmed to a huge page boundary at both ends.
  void* raw =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length) {
    munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  }
  void* memory = reinterpret_cast<void*>(aligned);
  madvise(memory, length, MADV_HUGEPAGE);  // a hint: without it, plain pages
  mapped = length;
  return memory;
}

void FreeLargePages(void* memory, std::size_t mapped) {
  munmap(memory, mapped);
}

}  // namespace hoverkin
