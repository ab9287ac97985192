// Reading fixed-width numbers out of untrusted byte buffers. The caller checks that the bytes are
// there; these only assemble them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hoverkin {

using ByteSpan = std::span<const std::uint8_t>;

inline std::uint16_t Le16(ByteSpan b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

inline std::uint32_t Le32(ByteSpan b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

inline std::uint32_t Be32(ByteSpan b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

}  // namespace hoverkin
