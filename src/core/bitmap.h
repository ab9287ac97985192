// 32-bit pixel buffers and the raster operations the saver draws with.
//
// Pixel format: 0xFFRRGGBB. The top byte is always 0xFF (so a Qt RGB32 image can wrap the buffer
// unchanged); the raster operations are bitwise on the 24 colour bits, with black = all colour
// bits 0 and white = all colour bits 1. Every operation clips to both bitmaps and works a whole row
// at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace hoverkin {

using Pixel = std::uint32_t;
inline constexpr Pixel kBlack = 0xFF000000u;
inline constexpr Pixel kWhite = 0xFFFFFFFFu;
inline constexpr Pixel kColourBits = 0x00FFFFFFu;

// Left and top inclusive, right and bottom exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The smallest rectangle holding both; a start of {w, h, 0, 0} holds nothing of a w x h area, so a
// running box grows from it.
inline TRect BoundingBox(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// Where a bitmap's pixels live when not on the heap: memory a platform shares with its window
// system, so the screen is captured into it and frames are sent from it without a copy.
class PixelStore {
 public:
  virtual ~PixelStore() = default;
  // Room for the bitmap's width x height pixels, row after row; valid as long as the store.
  virtual Pixel* Pixels() = 0;
  // Copies `count` pixels from pixel `at` of the store to `out`, or from `in` to pixel `at`; no
  // one else writes those pixels meanwhile. A platform may have a way faster than through
  // Pixels(): a page's first use by a process can be dear.
  virtual void Read(std::size_t at, Pixel* out, std::size_t count);
  virtual void Write(std::size_t at, const Pixel* in, std::size_t count);
};

class TBitmap {
 public:
  TBitmap() = default;
  // A white bitmap (a new bitmap is white).
  TBitmap(int width, int height) { SetSize(width, height); }
  // A bitmap whose pixels are left as they are: for one that is written whole at once.
  struct Unfilled {};
  TBitmap(int width, int height, Unfilled);
  // A bitmap on `store`, whose pixels are what the store holds.
  TBitmap(int width, int height, std::unique_ptr<PixelStore> store);
  // Copies go to the heap, whatever the original's store.
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other) noexcept;
  ~TBitmap();

  // Resizes; every pixel becomes white. Negative sizes count as 0.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  Pixel* Row(int y) { return pixels_ + static_cast<std::size_t>(y) * width_; }
  const Pixel* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }
  Pixel* Bits() { return pixels_; }
  const Pixel* Bits() const { return pixels_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, Pixel p) { Row(y)[x] = p; }
  void Fill(Pixel p);

  // The store the pixels live in; null on the heap.
  const PixelStore* Store() const { return external_ ? store_.get() : nullptr; }
  // Puts the bitmap, at its size, on another store (not null), whose pixels it then has; the
  // generation stays: whoever switches stores keeps track of what each holds (a frame buffer
  // drawn into several buffers by turns).
  void ReplaceStore(std::unique_ptr<PixelStore> store);
  // Copies `count` pixels from pixel `at` (counted row after row) to `out`, or from `in` to pixel
  // `at`, the store's way (PixelStore::Read and Write) where there is one.
  void ReadPixels(std::size_t at, Pixel* out, std::size_t count);
  void WritePixels(std::size_t at, const Pixel* in, std::size_t count);

  // Tells this bitmap's pictures apart: a number no other bitmap, and no earlier state of this one,
  // has had. It changes when the bitmap is made, sized, filled or assigned, and on Changed();
  // drawing into it keeps it. Whoever keeps track of what a bitmap held (the frame loop, a window
  // showing it) compares generations, never addresses, which a new bitmap may reuse.
  std::uint64_t Generation() const { return generation_; }
  // Pixels were changed behind the owner's back (e.g. written whole through Bits()).
  void Changed();

  friend bool operator==(const TBitmap& a, const TBitmap& b);

 private:
  void Allocate(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<PixelStore> store_;
  bool external_ = false;
  Pixel* pixels_ = nullptr;
  std::uint64_t generation_ = 0;
};

enum class RasterOp {
  SrcCopy,     // dst = src
  SrcAnd,      // dst = dst AND src
  NotSrcCopy,  // dst = NOT src
};

// Copies the w x h block of `src` at (sx, sy) to (dx, dy) of `dst` with `op`; clipped.
void BitBlt(TBitmap& dst, int dx, int dy, int w, int h, const TBitmap& src, int sx, int sy,
            RasterOp op);

// The whole of `src` copied unscaled with its top-left corner at (x, y) of `dst`; clipped.
void Draw(TBitmap& dst, int x, int y, const TBitmap& src);

// Copies only the rectangle `r` (clipped) from `src` to the same place in `dst`.
void CopyRect(TBitmap& dst, const TBitmap& src, const TRect& r);

// An 8x8 monochrome pattern: bit 7 of rows[y] is column 0; a set bit is white, a clear bit black.
struct TPattern8 {
  std::uint8_t rows[8] = {};
  bool White(int x, int y) const { return (rows[y & 7] >> (7 - (x & 7))) & 1; }
};

// Reads an 8x8 1-bit BMP (the "MASK1".."MASK3" resources); raises EInvalidGraphic otherwise.
TPattern8 LoadPattern(std::span<const std::uint8_t> bmp_file);

// Rectangle(r) in mask pen mode: the one-pixel black default pen along the outermost pixels of r,
// the interior filled with the pattern brush anchored at the bitmap's (0, 0); each touched pixel
// becomes old AND (pen or brush colour).
void MaskPenRectangle(TBitmap& dst, const TRect& r, const TPattern8& brush);

// An icon's side in logical pixels: the size the flights are worked out in. On a display scaled
// by an integer factor the icons are drawn at kIconSize times that factor.
inline constexpr int kIconSize = 32;
// The largest display scale taken: icons of 256 pixels, the largest an icon file holds.
inline constexpr int kMaxDisplayScale = 8;

// An icon as the platform draws it, in one of two kinds:
//  - AND/XOR (Alpha false): Image pixels are 0x00RRGGBB colour bits to XOR in, Mask pixels kWhite
//    (keep the target) or kBlack;
//  - alpha (Alpha true): Image pixels are 0xAARRGGBB, straight (not premultiplied) alpha, 0 where
//    fully transparent; drawn over the target (source-over). Mask is kWhite where alpha is 0 and
//    plays no part in drawing.
struct TIcon {
  TBitmap Image;
  TBitmap Mask;
  bool Alpha = false;
  bool Empty() const { return Image.Empty(); }
};

// DrawIcon with the icon's top-left at (x, y); clipped. AND/XOR: dst = (dst AND mask) XOR image,
// so transparent pixels (mask white, image 0) leave the target alone and mask white with image
// white inverts it. Alpha: dst = image over dst, each channel rounded to nearest. An empty icon
// draws nothing.
void DrawIcon(TBitmap& dst, int x, int y, const TIcon& icon);

// An icon kept compactly (see TImageList): its colour words, row by row, and for an AND/XOR icon
// its mask as bits, most significant first, rows of MaskStride bytes, a set bit keeping the target.
struct IconPixels {
  int Width = 0, Height = 0;
  const Pixel* Colours = nullptr;
  const std::uint8_t* MaskBits = nullptr;
  int MaskStride = 0;
  bool Alpha = false;
  // The part of the icon (in its own pixels) outside of which it leaves every target pixel as it
  // is: only this part is drawn. Empty for an icon that changes nothing.
  TRect Drawn;
};

// DrawIcon for a compactly kept icon: the same picture as the TIcon it was made from.
void DrawIcon(TBitmap& dst, int x, int y, const IconPixels& icon);

// The icon brought to size x size by nearest-neighbour sampling, which keeps hard mask edges and
// pixel art hard: at whole multiples every pixel becomes a square block. An empty icon stays empty.
TIcon ScaleIcon(const TIcon& icon, int size);

}  // namespace hoverkin
