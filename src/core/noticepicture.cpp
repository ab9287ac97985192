#include "noticepicture.h"

#include <cstdint>

#include "resources.h"

namespace hoverkin {

TBitmap NoticePicture() {
  constexpr int kFrame = kNoticeFrameWidth;
  const int w = kNoticeClientWidth + 2 * kFrame, h = kNoticeClientHeight + 2 * kFrame;
  TBitmap picture(w, h);
  constexpr Pixel kFace = 0xFFD4D0C8, kLight = 0xFFFFFFFF, kShadow = 0xFF808080, kDark = 0xFF404040;
  picture.Fill(kFace);
  for (int y = kFrame; y < h - kFrame; ++y) {
    for (int x = kFrame; x < w - kFrame; ++x) picture.Set(x, y, kWhite);
  }
  // A bevel: top and left edges in one colour, then bottom and right in the other (which takes
  // the corners bottom-left and top-right).
  const auto bevel = [&](int inset, Pixel top_left, Pixel bottom_right) {
    const int left = inset, top = inset, right = w - 1 - inset, bottom = h - 1 - inset;
    for (int x = left; x <= right; ++x) picture.Set(x, top, top_left);
    for (int y = top; y <= bottom; ++y) picture.Set(left, y, top_left);
    for (int x = left; x <= right; ++x) picture.Set(x, bottom, bottom_right);
    for (int y = top; y <= bottom; ++y) picture.Set(right, y, bottom_right);
  };
  bevel(0, kFace, kDark);
  bevel(1, kLight, kShadow);
  // The text, premultiplied, over the white client area; none where the resource is not whole.
  const auto bytes = FindResource("NoticeText");
  if (bytes.size() != static_cast<std::size_t>(kNoticeTextWidth) * kNoticeTextHeight * 4) {
    return picture;
  }
  const auto text = [&bytes](std::size_t i) {
    const std::uint8_t* b = bytes.data() + i * 4;  // little-endian words
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
  };
  const int x0 = kFrame + 36, y0 = kFrame + 32;
  for (int y = 0; y < kNoticeTextHeight && y0 + y < h; ++y) {
    for (int x = 0; x < kNoticeTextWidth && x0 + x < w; ++x) {
      const std::uint32_t t = text(static_cast<std::size_t>(y) * kNoticeTextWidth + x);
      const std::uint32_t clear = 255 - (t >> 24);
      Pixel out = 0xFF000000;
      for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = ((t >> shift) & 0xFF) + clear;
        out |= (c > 255 ? 255 : c) << shift;
      }
      picture.Set(x0 + x, y0 + y, out);
    }
  }
  return picture;
}

}  // namespace hoverkin
