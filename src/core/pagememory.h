// Screen-sized pixel buffers straight from the system, in 2 MiB pages where it offers them:
// writing one then costs a handful of page faults instead of thousands. One implementation per
// platform (linux/pagememory.cpp, windows/pagememory.cpp).
#pragma once

#include <cstddef>

namespace hoverkin {

// Memory for at least `bytes`, not cleared; null when the system gives none this way (the caller
// then takes it from the heap). `mapped` receives the length that FreeLargePages needs.
void* AllocateLargePages(std::size_t bytes, std::size_t& mapped);
void FreeLargePages(void* memory, std::size_t mapped);

}  // namespace hoverkin
