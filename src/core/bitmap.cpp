// STUB: replaced by the pixels work.
#include "bitmap.h"

namespace hoverkin {
void TBitmap::SetSize(int width, int height) {
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kWhite);
}
void TBitmap::Fill(Pixel p) { pixels_.assign(pixels_.size(), p); }
void BitBlt(TBitmap&, int, int, int, int, const TBitmap&, int, int, RasterOp) {}
void Draw(TBitmap&, int, int, const TBitmap&) {}
void CopyRect(TBitmap&, const TBitmap&, const TRect&) {}
TPattern8 LoadPattern(std::span<const std::uint8_t>) { return {}; }
void MaskPenRectangle(TBitmap&, const TRect&, const TPattern8&) {}
void DrawIcon(TBitmap&, int, int, const TIcon&) {}
}  // namespace hoverkin
