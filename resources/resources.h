// The program's built-in resources: dot patterns, icons, the about picture.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace hoverkin {

// The bytes of the resource called `name` (exact, case-sensitive), or an empty span when the
// program has no resource of that name.
std::span<const std::uint8_t> FindResource(std::string_view name);

}  // namespace hoverkin
