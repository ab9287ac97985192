/*
 * Decodes header fields at fixed little-endian offsets, after a 40-byte minimum check that covers
 * the furthest read, bytes 32 to 35, and a bound on the stored header size.
 */
#include "bmpinfo.h"

namespace hoverkin {

std::optional<BmpInfo> ReadBmpInfo(ByteSpan data) {
  constexpr std::size_t kMinHeader = 40;
  if (data.size() < kMinHeader) return std::nullopt;
  BmpInfo info;
  info.header_size = Le32(data, 0);
  if (info.header_size < kMinHeader || info.header_size > data.size()) return std::nullopt;
  info.width = static_cast<std::int32_t>(Le32(data, 4));
  info.height = static_cast<std::int32_t>(Le32(data, 8));
  info.bits = Le16(data, 14);
  info.compression = Le32(data, 16);
  info.colours_used = Le32(data, 32);
  return info;
}

}  // namespace hoverkin
