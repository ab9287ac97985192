// STUB: replaced by the pixels work. CopyRect, Draw and DrawIcon below are a minimal, correct
// stand-in so the frame loop can be tested before that branch lands; take the pixels branch's file.
#include "bitmap.h"

#include <algorithm>

namespace hoverkin {

namespace {

// `r` cut down to the bitmap's area.
TRect Clip(const TRect& r, const TBitmap& b) {
  return {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, b.Width()),
          std::min(r.Bottom, b.Height())};
}

}  // namespace

void TBitmap::SetSize(int width, int height) {
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kWhite);
}
void TBitmap::Fill(Pixel p) {
  pixels_.assign(pixels_.size(), p);
}
void BitBlt(TBitmap&, int, int, int, int, const TBitmap&, int, int, RasterOp) {}

void Draw(TBitmap& dst, int x, int y, const TBitmap& src) {
  const TRect r = Clip({x, y, x + src.Width(), y + src.Height()}, dst);
  if (r.Empty()) return;
  for (int row = r.Top; row < r.Bottom; ++row) {
    std::copy_n(src.Row(row - y) + (r.Left - x), r.Width(), dst.Row(row) + r.Left);
  }
}

void CopyRect(TBitmap& dst, const TBitmap& src, const TRect& rect) {
  const TRect r = Clip(Clip(rect, dst), src);
  if (r.Empty()) return;
  for (int row = r.Top; row < r.Bottom; ++row) {
    std::copy_n(src.Row(row) + r.Left, r.Width(), dst.Row(row) + r.Left);
  }
}

TPattern8 LoadPattern(std::span<const std::uint8_t>) {
  return {};
}
void MaskPenRectangle(TBitmap&, const TRect&, const TPattern8&) {}

void DrawIcon(TBitmap& dst, int x, int y, const TIcon& icon) {
  if (icon.Empty()) return;
  const int w = std::min(icon.Image.Width(), icon.Mask.Width());
  const int h = std::min(icon.Image.Height(), icon.Mask.Height());
  const TRect r = Clip({x, y, x + w, y + h}, dst);
  for (int row = r.Top; row < r.Bottom; ++row) {
    const Pixel* image = icon.Image.Row(row - y);
    const Pixel* mask = icon.Mask.Row(row - y);
    Pixel* out = dst.Row(row);
    for (int col = r.Left; col < r.Right; ++col) {
      out[col] = (out[col] & (mask[col - x] | ~kColourBits)) ^ (image[col - x] & kColourBits);
    }
  }
}

}  // namespace hoverkin
