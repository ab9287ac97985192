/*
 * Converts frame pixels to a window's layout by way of its channel masks. Describe reduces each
 * mask to a shift and a bit count and works out the bits no channel uses; it must have returned
 * true before the other methods are used. Convert then clips a rectangle and passes each pixel in
 * it through Encode, which places the three channels with From8.
 */
#include "x11pixelformat.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace hoverkin {

namespace {

bool LittleEndianHost() {
  return std::endian::native == std::endian::little;
}

}  // namespace

std::uint32_t X11PixelFormat::Channel::From8(std::uint32_t v) const {
  if (bits <= 0) return 0;
  // Narrow channels keep the top bits: with 5 bits, 0xFF becomes 31.
  if (bits <= 8) return (v >> (8 - bits)) << shift;
  // Wider channels (10 bits): the top bits repeated below, so that white stays white.
  std::uint32_t wide = v << (bits - 8);
  // With 10 bits, 0xFF gives 0x3FC from the shift above and 3 from here, together the full 0x3FF.
  wide |= v >> (16 - bits);
  return wide << shift;
}

bool X11PixelFormat::Describe(bool true_colour, unsigned long red_mask, unsigned long green_mask,
                              unsigned long blue_mask, int depth) {
  if (!true_colour || depth <= 0 || depth > 32) return false;
  const auto channel = [](unsigned long mask) {
    Channel c;
    // The count stays 0 for such a mask, which makes Describe return false.
    if (mask == 0 || mask > 0xFFFFFFFFul) return c;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    return c;
  };
  red_ = channel(red_mask);
  green_ = channel(green_mask);
  blue_ = channel(blue_mask);
  if (!red_.bits || !green_.bits || !blue_.bits) return false;
  // Depth 32 is set apart because shifting a 32-bit value by 32 is undefined.
  const std::uint32_t depth_bits = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
  // At depth 32 with 8-bit channels in the low 24 bits, this leaves 0xFF000000.
  opaque_ = depth_bits & ~static_cast<std::uint32_t>(red_mask | green_mask | blue_mask);
  return true;
}

std::uint32_t X11PixelFormat::Encode(Pixel p) const {
  return red_.From8(p >> 16 & 0xFF) | green_.From8(p >> 8 & 0xFF) | blue_.From8(p & 0xFF) | opaque_;
}

void X11PixelFormat::Convert(const TBitmap& frame, const TRect& rect, XImage& image) const {
  const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int right = std::min({rect.Right, frame.Width(), image.width});
  const int bottom = std::min({rect.Bottom, frame.Height(), image.height});
  // Nothing is written for a rectangle that is empty or wholly outside.
  if (right <= left || bottom <= top) return;
  // The common layouts written directly; any other through Xlib's own pixel writer.
  const bool fast = image.byte_order == LSBFirst && LittleEndianHost() &&
                    (image.bits_per_pixel == 16 || image.bits_per_pixel == 32);
  for (int y = top; y < bottom; ++y) {
    const Pixel* from = frame.Row(y);
    char* row = image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line;
    if (fast && image.bits_per_pixel == 32) {
      auto* to = reinterpret_cast<std::uint32_t*>(row);
      for (int x = left; x < right; ++x) to[x] = Encode(from[x]);
    } else if (fast) {
      for (int x = left; x < right; ++x) {
        const auto v = static_cast<std::uint16_t>(Encode(from[x]));
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 2, &v, 2);
      }
    } else {
      // XPutPixel follows the image's own byte order and pixel size.
      for (int x = left; x < right; ++x) XPutPixel(&image, x, y, Encode(from[x]));
    }
  }
}

}  // namespace hoverkin
