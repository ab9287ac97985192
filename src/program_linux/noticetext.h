// The loading notice's text as a picture, drawn at build time with the interface's font: 141 x 27
// pixels, black text on a clear ground, as premultiplied 0xAARRGGBB words row after row.
#pragma once

#include <cstdint>
#include <span>

namespace hoverkin {

constexpr int kNoticeTextWidth = 141, kNoticeTextHeight = 27;

std::span<const std::uint32_t> NoticeTextPixels();

}  // namespace hoverkin
