// The BITMAPINFOHEADER that starts the pixels of a BMP file (after its 14-byte file header) and of
// each BMP image inside an icon file.
#pragma once

#include <cstdint>
#include <optional>

#include "bytes.h"

namespace hoverkin {

struct BmpInfo {
  std::uint32_t header_size = 0;  // 40, or more for the later versions of the header
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t bits = 0;   // bits per pixel
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;  // palette entries; 0 = all that `bits` can index
};

// The header at the start of `data`, or nothing when `data` is shorter than the 40 bytes of the
// header or than the header's own size field, or that field is below 40. The fields are returned
// as stored: what they must be is the caller's to check.
std::optional<BmpInfo> ReadBmpInfo(ByteSpan data);

}  // namespace hoverkin
