// Pixel buffers and raster operations. Every operation first clips its block to both bitmaps, then
// runs plain loops over whole rows that the compiler turns into vector code.
#include "bitmap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "bmpinfo.h"
#include "errors.h"
#include "pagememory.h"

namespace hoverkin {

namespace {

std::atomic<std::uint64_t> next_generation{1};

std::uint64_t NewGeneration() {
  return next_generation.fetch_add(1, std::memory_order_relaxed);
}

// Memory for pixels, not cleared: every owner writes it whole before it is read. Screen-sized
// buffers come straight from the kernel in 2 MiB pages where it offers them: writing one then
// costs a handful of page faults instead of thousands (on a virtual machine each fault is dear).
class HeapPixels final : public PixelStore {
 public:
  explicit HeapPixels(std::size_t count) {
    mapped_ = static_cast<Pixel*>(AllocateLargePages(count * sizeof(Pixel), mapped_bytes_));
    if (!mapped_) heap_ = std::make_unique_for_overwrite<Pixel[]>(count);
  }
  ~HeapPixels() override {
    if (mapped_) FreeLargePages(mapped_, mapped_bytes_);
  }
  HeapPixels(const HeapPixels&) = delete;
  HeapPixels& operator=(const HeapPixels&) = delete;
  Pixel* Pixels() override { return mapped_ ? mapped_ : heap_.get(); }

 private:
  Pixel* mapped_ = nullptr;
  std::size_t mapped_bytes_ = 0;
  std::unique_ptr<Pixel[]> heap_;
};

std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

TBitmap::TBitmap(int width, int height, Unfilled) {
  Allocate(width, height);
}

TBitmap::TBitmap(int width, int height, std::unique_ptr<PixelStore> store)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      store_(std::move(store)),
      external_(store_ != nullptr),
      pixels_(store_ ? store_->Pixels() : nullptr),
      generation_(NewGeneration()) {
  if (!store_) Allocate(width, height);
}

TBitmap::TBitmap(const TBitmap& other) {
  *this = other;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  Allocate(other.width_, other.height_);
  if (pixels_ && other.pixels_) {
    std::memcpy(pixels_, other.pixels_, PixelCount(width_, height_) * sizeof(Pixel));
  }
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept {
  *this = std::move(other);
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  if (this == &other) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  store_ = std::move(other.store_);
  external_ = std::exchange(other.external_, false);
  pixels_ = std::exchange(other.pixels_, nullptr);
  generation_ = NewGeneration();
  other.generation_ = NewGeneration();
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Allocate(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const std::size_t count = PixelCount(width_, height_);
  store_ = count ? std::make_unique<HeapPixels>(count) : nullptr;
  external_ = false;
  pixels_ = store_ ? store_->Pixels() : nullptr;
  generation_ = NewGeneration();
}

void TBitmap::SetSize(int width, int height) {
  Allocate(width, height);
  Fill(kWhite);
}

void TBitmap::ReplaceStore(std::unique_ptr<PixelStore> store) {
  if (!store) return;
  store_ = std::move(store);
  external_ = true;
  pixels_ = store_->Pixels();
}

void PixelStore::Read(std::size_t at, Pixel* out, std::size_t count) {
  std::memcpy(out, Pixels() + at, count * sizeof(Pixel));
}

void PixelStore::Write(std::size_t at, const Pixel* in, std::size_t count) {
  std::memcpy(Pixels() + at, in, count * sizeof(Pixel));
}

void TBitmap::ReadPixels(std::size_t at, Pixel* out, std::size_t count) {
  if (count == 0) return;  // an empty bitmap has no pixels to point at
  if (external_) {
    store_->Read(at, out, count);
  } else {
    std::memcpy(out, pixels_ + at, count * sizeof(Pixel));
  }
}

void TBitmap::WritePixels(std::size_t at, const Pixel* in, std::size_t count) {
  if (count == 0) return;
  if (external_) {
    store_->Write(at, in, count);
  } else {
    std::memcpy(pixels_ + at, in, count * sizeof(Pixel));
  }
}

void TBitmap::Fill(Pixel p) {
  std::fill_n(pixels_, PixelCount(width_, height_), p);
  generation_ = NewGeneration();
}

void TBitmap::Changed() {
  generation_ = NewGeneration();
}

bool operator==(const TBitmap& a, const TBitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  const std::size_t count = PixelCount(a.width_, a.height_);
  return count == 0 || std::memcmp(a.pixels_, b.pixels_, count * sizeof(Pixel)) == 0;
}

namespace {

// A block of w x h pixels at (dx, dy) in the target and (sx, sy) in the source, after clipping.
struct Block {
  int dx, dy, sx, sy, w, h;
};

// Clips the block to a target of dw x dh and a source of sw x sh. Works in 64 bits so that no
// caller's coordinates can overflow. Returns false when nothing is left.
bool ClipBlock(long long dx, long long dy, long long w, long long h, long long sx, long long sy,
               long long dw, long long dh, long long sw, long long sh, Block& out) {
  if (dx < 0) sx -= dx, w += dx, dx = 0;
  if (dy < 0) sy -= dy, h += dy, dy = 0;
  if (sx < 0) dx -= sx, w += sx, sx = 0;
  if (sy < 0) dy -= sy, h += sy, sy = 0;
  w = std::min({w, dw - dx, sw - sx});
  h = std::min({h, dh - dy, sh - sy});
  if (w <= 0 || h <= 0) return false;
  out = {static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx),
         static_cast<int>(sy), static_cast<int>(w),  static_cast<int>(h)};
  return true;
}

void CopyRow(Pixel* d, const Pixel* s, int n) {
  std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
}

void AndRow(Pixel* __restrict d, const Pixel* __restrict s, int n) {
  for (int i = 0; i < n; ++i) d[i] &= s[i] | kBlack;
}

void NotRow(Pixel* __restrict d, const Pixel* __restrict s, int n) {
  for (int i = 0; i < n; ++i) d[i] = ~s[i] | kBlack;
}

void AndConstRow(Pixel* d, Pixel p, int n) {
  for (int i = 0; i < n; ++i) d[i] &= p;
}

void IconRow(Pixel* __restrict d, const Pixel* __restrict mask, const Pixel* __restrict image,
             int n) {
  for (int i = 0; i < n; ++i) d[i] = (d[i] & (mask[i] | kBlack)) ^ (image[i] & kColourBits);
}

}  // namespace

void BitBlt(TBitmap& dst, int dx, int dy, int w, int h, const TBitmap& src, int sx, int sy,
            RasterOp op) {
  if (&dst == &src && op != RasterOp::SrcCopy) {
    // The element loops assume separate buffers; a block onto itself is rare enough to copy.
    const TBitmap copy = src;
    BitBlt(dst, dx, dy, w, h, copy, sx, sy, op);
    return;
  }
  Block b;
  if (!ClipBlock(dx, dy, w, h, sx, sy, dst.Width(), dst.Height(), src.Width(), src.Height(), b)) {
    return;
  }
  // Rows go bottom-up when a block moves down within one bitmap, so no source row is overwritten
  // before it is read; memmove covers overlap within a row.
  const bool reverse = &dst == &src && b.dy > b.sy;
  for (int i = 0; i < b.h; ++i) {
    const int row = reverse ? b.h - 1 - i : i;
    Pixel* d = dst.Row(b.dy + row) + b.dx;
    const Pixel* s = src.Row(b.sy + row) + b.sx;
    switch (op) {
      case RasterOp::SrcCopy:
        CopyRow(d, s, b.w);
        break;
      case RasterOp::SrcAnd:
        AndRow(d, s, b.w);
        break;
      case RasterOp::NotSrcCopy:
        NotRow(d, s, b.w);
        break;
    }
  }
}

void Draw(TBitmap& dst, int x, int y, const TBitmap& src) {
  BitBlt(dst, x, y, src.Width(), src.Height(), src, 0, 0, RasterOp::SrcCopy);
}

void CopyRect(TBitmap& dst, const TBitmap& src, const TRect& r) {
  if (r.Empty()) return;
  BitBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, r.Left, r.Top, RasterOp::SrcCopy);
}

TPattern8 LoadPattern(std::span<const std::uint8_t> bmp) {
  // BITMAPFILEHEADER (14 bytes), then a BITMAPINFOHEADER or a later, longer version.
  constexpr std::size_t kFileHeader = 14;
  const auto invalid = [] { return EInvalidGraphic("Bitmap image is not valid"); };
  if (bmp.size() < kFileHeader || bmp[0] != 'B' || bmp[1] != 'M') throw invalid();
  const auto info = ReadBmpInfo(bmp.subspan(kFileHeader));
  if (!info) throw invalid();
  const std::uint32_t info_size = info->header_size;
  const std::int32_t height = info->height;
  const std::uint32_t colours = info->colours_used == 0 ? 2 : info->colours_used;
  const std::uint32_t bits_at = Le32(bmp, 10);
  if (info_size > 1024 || info->width != 8 || (height != 8 && height != -8) || info->bits != 1 ||
      info->compression != 0 || colours > 2) {
    throw invalid();
  }
  const std::size_t palette_at = kFileHeader + info_size;
  constexpr std::size_t kStride = 4;  // 8 bits padded to a 32-bit boundary
  if (palette_at + 4u * colours > bmp.size() || bits_at > bmp.size() ||
      bmp.size() - bits_at < 8 * kStride) {
    throw invalid();
  }
  // Which bit value paints white is the palette's word; entries are black or white, so one
  // component decides. An index beyond the palette counts as black.
  std::array<bool, 2> white{};
  for (std::uint32_t i = 0; i < colours; ++i) white[i] = bmp[palette_at + 4 * i + 1] >= 0x80;
  TPattern8 pattern;
  for (int y = 0; y < 8; ++y) {
    // Rows are stored bottom-up unless the height is negative.
    const int stored = height > 0 ? 7 - y : y;
    const std::uint8_t bits = bmp[bits_at + static_cast<std::size_t>(stored) * kStride];
    std::uint8_t row = 0;
    for (int x = 0; x < 8; ++x) {
      const int bit = (bits >> (7 - x)) & 1;
      if (white[static_cast<std::size_t>(bit)]) row = static_cast<std::uint8_t>(row | 0x80 >> x);
    }
    pattern.rows[y] = row;
  }
  return pattern;
}

void MaskPenRectangle(TBitmap& dst, const TRect& r, const TPattern8& brush) {
  if (r.Empty()) return;
  const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, dst.Width());
  const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, dst.Height());
  if (x0 >= x1 || y0 >= y1) return;
  // The brush as whole rows: row y & 7 of the pattern spread over every column, so the fill is one
  // AND of two rows. Built once per pattern row that is used.
  std::array<std::vector<Pixel>, 8> brush_rows;
  auto brush_row = [&](int y) -> const Pixel* {
    auto& row = brush_rows[static_cast<std::size_t>(y & 7)];
    if (row.empty()) {
      row.resize(static_cast<std::size_t>(x1));
      for (int x = 0; x < x1; ++x)
        row[static_cast<std::size_t>(x)] = brush.White(x, y) ? kWhite : kBlack;
    }
    return row.data();
  };
  // The pen: the outermost pixels of r, black; under AND they turn black.
  const int last_col = r.Right - 1, last_row = r.Bottom - 1;
  for (int y = y0; y < y1; ++y) {
    Pixel* row = dst.Row(y);
    if (y == r.Top || y == last_row) {
      AndConstRow(row + x0, kBlack, x1 - x0);
      continue;
    }
    const int fill0 = std::max(r.Left + 1, x0), fill1 = std::min(last_col, x1);
    if (fill0 < fill1) AndRow(row + fill0, brush_row(y) + fill0, fill1 - fill0);
    if (r.Left >= x0) row[r.Left] &= kBlack;
    if (last_col < x1) row[last_col] &= kBlack;
  }
}

namespace {

// One channel of s over d at alpha a (0..255), rounded to nearest: exact division by 255.
inline Pixel BlendChannel(Pixel s, Pixel d, Pixel a) {
  const Pixel v = s * a + d * (255 - a) + 128;
  return (v + (v >> 8)) >> 8;
}

inline Pixel Over(Pixel s, Pixel d) {
  const Pixel a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  return kBlack | BlendChannel(s >> 16 & 0xFF, d >> 16 & 0xFF, a) << 16 |
         BlendChannel(s >> 8 & 0xFF, d >> 8 & 0xFF, a) << 8 | BlendChannel(s & 0xFF, d & 0xFF, a);
}

void AlphaRow(Pixel* __restrict d, const Pixel* __restrict image, int n) {
  for (int i = 0; i < n; ++i) d[i] = Over(image[i], d[i]);
}

// Eight mask bits, most significant first, as the eight words IconRow takes.
using MaskWords = std::array<std::array<Pixel, 8>, 256>;
constexpr MaskWords MakeMaskWords() {
  MaskWords words{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    for (std::size_t bit = 0; bit < 8; ++bit)
      words[byte][bit] = byte >> (7 - bit) & 1 ? kWhite : kBlack;
  }
  return words;
}
constexpr MaskWords kMaskWords = MakeMaskWords();

// The AND/XOR rule with the mask as bits, starting at bit `first` of `bits`. The bits are spread
// to whole words eight at a time, so the rule itself runs as the vector loop of IconRow.
void IconBitsRow(Pixel* d, const std::uint8_t* bits, int first, const Pixel* image, int n) {
  constexpr int kChunk = 256;
  Pixel keep[kChunk + 8];
  const int shift = first & 7;
  const std::uint8_t* byte = bits + (first >> 3);
  // The bytes that hold bits first .. first + n - 1; none beyond them is read.
  const std::uint8_t* const end = bits + ((first + n + 7) >> 3);
  for (int done = 0; done < n; done += kChunk) {
    const int count = std::min(kChunk, n - done);
    for (int i = 0; i < count; i += 8, ++byte) {
      unsigned eight = static_cast<unsigned>(*byte) << shift & 0xFFu;
      if (shift != 0 && byte + 1 < end) eight |= static_cast<unsigned>(byte[1]) >> (8 - shift);
      std::memcpy(keep + i, kMaskWords[eight].data(), sizeof(Pixel) * 8);
    }
    IconRow(d + done, keep, image + done, count);
  }
}

}  // namespace

void DrawIcon(TBitmap& dst, int x, int y, const TIcon& icon) {
  if (icon.Empty()) return;
  int w = icon.Image.Width(), h = icon.Image.Height();
  if (!icon.Alpha) w = std::min(w, icon.Mask.Width()), h = std::min(h, icon.Mask.Height());
  Block b;
  if (!ClipBlock(x, y, w, h, 0, 0, dst.Width(), dst.Height(), w, h, b)) return;
  for (int i = 0; i < b.h; ++i) {
    Pixel* d = dst.Row(b.dy + i) + b.dx;
    const Pixel* image = icon.Image.Row(b.sy + i) + b.sx;
    if (icon.Alpha) {
      AlphaRow(d, image, b.w);
    } else {
      IconRow(d, icon.Mask.Row(b.sy + i) + b.sx, image, b.w);
    }
  }
}

void DrawIcon(TBitmap& dst, int x, int y, const IconPixels& icon) {
  if (icon.Width <= 0 || icon.Height <= 0 || icon.Colours == nullptr) return;
  if (!icon.Alpha && icon.MaskBits == nullptr) return;
  const TRect part{std::max(icon.Drawn.Left, 0), std::max(icon.Drawn.Top, 0),
                   std::min(icon.Drawn.Right, icon.Width),
                   std::min(icon.Drawn.Bottom, icon.Height)};
  if (part.Empty()) return;
  Block b;
  if (!ClipBlock(static_cast<long long>(x) + part.Left, static_cast<long long>(y) + part.Top,
                 part.Width(), part.Height(), part.Left, part.Top, dst.Width(), dst.Height(),
                 icon.Width, icon.Height, b)) {
    return;
  }
  for (int i = 0; i < b.h; ++i) {
    const int row = b.sy + i;
    Pixel* d = dst.Row(b.dy + i) + b.dx;
    const Pixel* image = icon.Colours + static_cast<std::size_t>(row) * icon.Width + b.sx;
    if (icon.Alpha) {
      AlphaRow(d, image, b.w);
    } else {
      IconBitsRow(d, icon.MaskBits + static_cast<std::size_t>(row) * icon.MaskStride, b.sx, image,
                  b.w);
    }
  }
}

TIcon ScaleIcon(const TIcon& in, int size) {
  const int w = in.Image.Width(), h = in.Image.Height();
  if (in.Empty() || (w == size && h == size && in.Mask.Width() == w && in.Mask.Height() == h)) {
    return in;
  }
  TIcon out;
  out.Alpha = in.Alpha;
  out.Image.SetSize(size, size);
  out.Mask.SetSize(size, size);
  const bool has_mask = in.Mask.Width() == w && in.Mask.Height() == h;
  for (int y = 0; y < size; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * h / size);
    const Pixel* image = in.Image.Row(sy);
    Pixel* out_image = out.Image.Row(y);
    Pixel* out_mask = out.Mask.Row(y);
    for (int x = 0; x < size; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * w / size);
      out_image[x] = image[sx];
      out_mask[x] = has_mask ? in.Mask.At(sx, sy) : kBlack;
    }
  }
  return out;
}

}  // namespace hoverkin
