/*
 * Checks the bitmap drawing calls against results worked out separately, pixel by pixel. For the
 * block copies, a numbered target and source go through ReferenceBlt, whose slow rule gives the
 * wanted bitmap, and the real call must then produce an equal one. Pattern loading is fed BMP
 * bytes built in memory, while the rectangle and icon tests compute or list their wanted pixels.
 * The reference has to be taken before the real call, because that call changes its target in
 * place.
 */
#include "bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "errors.h"

namespace hoverkin {
namespace {

// Distinct, non-black, non-white pixels so that every misplaced copy shows.
TBitmap Numbered(int w, int h, Pixel base) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    // Row and column sit in separate low bytes: with base 0xFF100000 the pixel at (3, 2) is
    // 0xFF100203. A width above 256 would make the end of one row share values with the start of
    // the next.
    for (int x = 0; x < w; ++x) b.Set(x, y, base + static_cast<Pixel>(y * 256 + x));
  }
  return b;
}

// SrcAnd here keeps a set top byte only if both inputs have one, whereas BitBlt must set it even
// for a source without it. ReferenceBlt therefore suits SrcAnd only with opaque sources, such as
// Numbered gives for a base starting with 0xFF.
Pixel Apply(RasterOp op, Pixel d, Pixel s) {
  switch (op) {
    case RasterOp::SrcCopy:
      return s;
    case RasterOp::SrcAnd:
      return d & s;
    case RasterOp::NotSrcCopy:
      // The complement clears the top byte of an opaque source, so it is put back: ~0xFF00FF80 is
      // 0x00FF007F, which becomes 0xFFFF007F.
      return ~s | kBlack;
  }
  return d;
}

// What BitBlt must do, pixel by pixel: every target pixel inside the block whose source pixel
// exists gets the operation; nothing else changes.
TBitmap ReferenceBlt(TBitmap dst, long long dx, long long dy, long long w, long long h,
                     const TBitmap& src, long long sx, long long sy, RasterOp op) {
  // dst was passed by value, so the caller's bitmap keeps its old pixels and can still be handed
  // to the real call.
  for (int y = 0; y < dst.Height(); ++y) {
    for (int x = 0; x < dst.Width(); ++x) {
      // The block is half-open, so a zero or negative w or h lets no pixel through.
      if (x < dx || x >= dx + w || y < dy || y >= dy + h) continue;
      // With dx = -2 and sx = 0, target column 0 reads source column 2. The long long arithmetic
      // matters for the extreme cases: x - INT_MIN does not fit in an int.
      const long long fx = sx + (x - dx), fy = sy + (y - dy);
      if (fx < 0 || fy < 0 || fx >= src.Width() || fy >= src.Height()) continue;
      dst.Set(x, y, Apply(op, dst.At(x, y), src.At(static_cast<int>(fx), static_cast<int>(fy))));
    }
  }
  return dst;
}

TEST(TBitmap, NewBitmapIsWhiteAndNegativeSizesAreZero) {
  TBitmap b(5, 3);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.At(x, y), kWhite);
  }
  // Black first, so that white after the resize can only come from SetSize.
  b.Fill(kBlack);
  b.SetSize(2, 2);
  EXPECT_EQ(b.At(1, 1), kWhite) << "resizing makes the bitmap white again";
  b.SetSize(-4, 7);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_TRUE(b.Empty());
}

TEST(BitBlt, RasterOpsAreBitwiseOnColourBits) {
  struct Case {
    RasterOp op;
    Pixel dst, src, want;
  };
  // The wanted values are written out instead of taken from Apply, so these cases also pin down
  // the operations themselves. In the first SrcAnd case each colour byte is 0xF0 & 0x3C = 0x30.
  const Case cases[] = {
      {RasterOp::SrcCopy, 0xFF123456, 0xFFABCDEF, 0xFFABCDEF},
      {RasterOp::SrcAnd, 0xFFF0F0F0, 0xFF3C3C3C, 0xFF303030},
      {RasterOp::SrcAnd, 0xFF123456, kWhite, 0xFF123456},
      {RasterOp::SrcAnd, 0xFF123456, kBlack, kBlack},
      {RasterOp::NotSrcCopy, 0xFF123456, 0xFF00FF80, 0xFFFF007F},
      {RasterOp::NotSrcCopy, kBlack, kWhite, kBlack},
      {RasterOp::NotSrcCopy, kWhite, kBlack, kWhite},
      // A source without the top byte (an icon's colour image) still leaves it set.
      {RasterOp::SrcAnd, 0xFFFFFFFF, 0x00808080, 0xFF808080},
      {RasterOp::NotSrcCopy, kBlack, 0x00FFFFFF, kBlack},
  };
  for (const auto& c : cases) {
    TBitmap dst(3, 2), src(3, 2);
    dst.Fill(c.dst);
    src.Fill(c.src);
    BitBlt(dst, 0, 0, 3, 2, src, 0, 0, c.op);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(dst.At(x, y), c.want)
            << std::hex << "op " << static_cast<int>(c.op) << " dst " << c.dst << " src " << c.src;
      }
    }
  }
}

TEST(BitBlt, ClipsAtEveryEdgeOfTargetAndSource) {
  struct Case {
    const char* what;
    int dx, dy, w, h, sx, sy;
  };
  // The source is 4x4 and the target 6x5. In "block larger than both", target (0, 0) reads source
  // (3, 3) and every other pixel falls outside the source, so exactly one pixel changes. The
  // extreme cases would overflow int if the clipping simply added a size to a position.
  const Case cases[] = {
      {"inside", 1, 1, 3, 2, 0, 1},
      {"off the left", -2, 1, 4, 3, 0, 0},
      {"off the top", 1, -3, 4, 4, 0, 0},
      {"off the right", 4, 1, 4, 3, 0, 0},
      {"off the bottom", 1, 3, 3, 4, 0, 0},
      {"block larger than both", -3, -3, 20, 20, 0, 0},
      {"source off its left and top", 0, 0, 4, 4, -2, -1},
      {"source off its right and bottom", 0, 0, 4, 4, 2, 3},
      {"wider than the source", 0, 0, 9, 2, 1, 0},
      {"entirely right of the target", 6, 0, 3, 3, 0, 0},
      {"entirely below the target", 0, 5, 3, 3, 0, 0},
      {"entirely left of the source", 0, 0, 3, 3, -3, 0},
      {"zero width", 1, 1, 0, 3, 0, 0},
      {"negative height", 1, 1, 3, -2, 0, 0},
      {"extreme coordinates", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
      {"extreme source", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MAX},
  };
  // The third byte is 0x10 here and 0x7F in the target, so a copied pixel can't be mistaken for
  // one left alone.
  const TBitmap src = Numbered(4, 4, 0xFF100000);
  for (const auto& c : cases) {
    for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::NotSrcCopy}) {
      TBitmap dst = Numbered(6, 5, 0xFF7F0000);
      const TBitmap want = ReferenceBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, op);
      BitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, op);
      EXPECT_EQ(dst, want) << c.what << ", op " << static_cast<int>(op);
    }
  }
}

TEST(BitBlt, BlockWithinOneBitmapBehavesAsIfCopiedFirst) {
  for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::NotSrcCopy}) {
    // The shifts need opposite copying orders. For (1, 1), a plain top-down loop would overwrite
    // (2, 2) with (1, 1) before reading it for (3, 3); for (-1, -1) a bottom-up loop fails
    // likewise. The shift (0, -2) also puts the block's first row above the bitmap, so clipping
    // and overlap meet.
    for (auto [dx, dy] : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{2, 0}, std::pair{0, -2}}) {
      TBitmap b = Numbered(7, 6, 0xFF200000);
      // The reference reads from a separate copy, which makes it the result of copying the source
      // block aside first.
      const TBitmap want = ReferenceBlt(b, 1 + dx, 1 + dy, 4, 4, TBitmap(b), 1, 1, op);
      BitBlt(b, 1 + dx, 1 + dy, 4, 4, b, 1, 1, op);
      EXPECT_EQ(b, want) << "op " << static_cast<int>(op) << " shift " << dx << "," << dy;
    }
  }
}

TEST(Draw, CopiesTheWholeSourceClipped) {
  const TBitmap src = Numbered(3, 3, 0xFF300000);
  // At (3, 2) only the source's left two columns and top two rows land in the 5x4 target; at (9,
  // 9) nothing does.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{-1, -2}, std::pair{3, 2}, std::pair{9, 9}}) {
    TBitmap dst = Numbered(5, 4, 0xFF400000);
    const TBitmap want = ReferenceBlt(dst, x, y, 3, 3, src, 0, 0, RasterOp::SrcCopy);
    Draw(dst, x, y, src);
    EXPECT_EQ(dst, want) << x << "," << y;
  }
}

TEST(CopyRect, CopiesOnlyTheRectangleToTheSamePlace) {
  const TBitmap src = Numbered(6, 5, 0xFF500000);
  // The rectangles lie inside, off the top left, off the bottom right, and have zero width. Left
  // and Top serve as both source and target position, so clipping must move both by the same
  // amount.
  for (TRect r : {TRect{1, 1, 3, 4}, TRect{-2, -2, 2, 2}, TRect{4, 3, 9, 9}, TRect{2, 2, 2, 4}}) {
    TBitmap dst(6, 5);
    const TBitmap want = ReferenceBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, r.Left, r.Top,
                                      RasterOp::SrcCopy);
    CopyRect(dst, src, r);
    EXPECT_EQ(dst, want) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

// An 8x8 1-bit BMP file as the dot pattern resources are stored.
std::vector<std::uint8_t> PatternBmp(const std::uint8_t (&rows)[8], bool top_down = false,
                                     bool zero_is_white = false) {
  // The pixel data starts at 62: a 14-byte file header, a 40-byte info header and two 4-byte
  // palette entries. Each row has one byte of pixels padded to four, giving 32. Fields not set
  // below stay zero, which for the compression field means uncompressed.
  std::vector<std::uint8_t> f(62 + 32, 0);
  // BMP numbers are little-endian, so 62 is stored as 3E 00 00 00 on any machine.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(10, 62);
  put32(14, 40);
  put32(18, 8);
  // A negative height marks rows stored from the top down.
  put32(22, top_down ? static_cast<std::uint32_t>(-8) : 8u);
  f[26] = 1;  // planes
  f[28] = 1;  // bits per pixel
  put32(46, 2);
  put32(zero_is_white ? 54 : 58, 0x00FFFFFF);  // palette: the other entry stays black
  for (int y = 0; y < 8; ++y) {
    // In the usual bottom-up order, row 0 is stored last, at byte 62 + 4 * 7 = 90.
    const int stored = top_down ? y : 7 - y;
    // With entry 0 as the white one the bits are inverted, 0x80 becoming 0x7F, so both palettes
    // describe the same picture.
    f[62 + 4 * static_cast<std::size_t>(stored)] =
        zero_is_white ? static_cast<std::uint8_t>(~rows[y]) : rows[y];
  }
  return f;
}

TEST(LoadPattern, ReadsRowsTopDownWithSetBitsWhite) {
  // Most rows change when their bits are mirrored, and no two are alike, so a reversed bit or row
  // order shows up. All four encodings must load to these same bytes.
  const std::uint8_t rows[8] = {0x80, 0x41, 0x22, 0x13, 0x0C, 0xF0, 0x00, 0xFF};
  for (bool top_down : {false, true}) {
    for (bool zero_is_white : {false, true}) {
      const TPattern8 p = LoadPattern(PatternBmp(rows, top_down, zero_is_white));
      for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(p.rows[y], rows[y])
            << "row " << y << " top_down " << top_down << " zero_is_white " << zero_is_white;
      }
    }
  }
  // The highest bit is the leftmost pixel: 0x80 makes only (0, 0) white in row 0. (15, 9) wraps to
  // (7, 1), the lowest bit of 0x41.
  const TPattern8 p = LoadPattern(PatternBmp(rows));
  EXPECT_TRUE(p.White(0, 0));
  EXPECT_FALSE(p.White(1, 0));
  EXPECT_TRUE(p.White(8, 8)) << "the pattern repeats every 8 pixels";
  EXPECT_TRUE(p.White(15, 9));
}

TEST(LoadPattern, RefusesAnythingButAn8x8OneBitBmp) {
  const std::uint8_t rows[8] = {};
  const auto good = PatternBmp(rows);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // One changed byte must be enough for a refusal. Setting byte 11 to 1 turns the data offset 62
  // into 318, beyond the 94 bytes of the file.
  const Case cases[] = {
      {"not BM", 0, 'X'},          {"width 9", 18, 9},    {"height 7", 22, 7},
      {"2 bits per pixel", 28, 2}, {"compressed", 30, 1}, {"pixel data past the end", 11, 1},
      {"header size 12", 14, 12},
  };
  for (const auto& c : cases) {
    auto bad = good;
    bad[c.at] = c.value;
    EXPECT_THROW(LoadPattern(bad), EInvalidGraphic) << c.what;
  }
  EXPECT_THROW(LoadPattern({}), EInvalidGraphic) << "no resource";
  EXPECT_THROW(LoadPattern(std::span(good).first(60)), EInvalidGraphic) << "truncated";
}

TEST(MaskPenRectangle, BlackPenRingAndPatternInteriorAndedIn) {
  TPattern8 checker;
  // Even rows start with a black pixel and odd rows with a white one, so black falls where x + y
  // is even, the test used for the wanted pixel below.
  for (int y = 0; y < 8; ++y) checker.rows[y] = y % 2 ? 0xAA : 0x55;
  struct Case {
    const char* what;
    TRect r;
  };
  // The ring belongs to the rectangle, not to its visible part: "larger on every side" shows no
  // pen at all, only pattern. In "one pixel wide" and "two pixels high" the ring leaves no
  // interior.
  const Case cases[] = {
      {"whole bitmap", {0, 0, 20, 12}},
      {"inside", {3, 2, 15, 9}},
      {"hanging off left and top", {-3, -1, 8, 6}},
      {"hanging off right and bottom", {12, 7, 40, 30}},
      {"larger on every side", {-5, -5, 30, 30}},
      {"one pixel wide", {4, 1, 5, 10}},
      {"two pixels high", {2, 5, 18, 7}},
      {"empty", {6, 6, 6, 9}},
      {"outside", {25, 0, 30, 5}},
  };
  const Pixel grey = 0xFF8899AA;
  for (const auto& c : cases) {
    TBitmap b(20, 12);
    b.Fill(grey);
    MaskPenRectangle(b, c.r, checker);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 20; ++x) {
        const TRect& r = c.r;
        Pixel want = grey;
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
          const bool pen = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
          // The brush is anchored at the bitmap's (0, 0), not at the rectangle's corner.
          want = pen || (x + y) % 2 == 0 ? kBlack : grey;
        }
        EXPECT_EQ(b.At(x, y), want) << c.what << " at " << x << "," << y;
      }
    }
  }
}

// Pairs of image colour and mask are taken row by row. The list must hold at least w * h of them,
// since the iterator isn't checked against its end.
TIcon SmallIcon(std::initializer_list<std::pair<Pixel, Pixel>> image_mask, int w, int h) {
  TIcon icon;
  icon.Image.SetSize(w, h);
  icon.Mask.SetSize(w, h);
  auto it = image_mask.begin();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, ++it) {
      icon.Image.Set(x, y, it->first);
      icon.Mask.Set(x, y, it->second);
    }
  }
  return icon;
}

TEST(DrawIcon, MaskThenXor) {
  // Transparent, opaque red, opaque black, inverse, transparent with a tint (XOR only).
  const TIcon icon = SmallIcon({{0x000000, kWhite},
                                {0xFF0000, kBlack},
                                {0x000000, kBlack},
                                {0xFFFFFF, kWhite},
                                {0x0000FF, kWhite},
                                {0x00FF00, kBlack}},
                               3, 2);
  // The icon is drawn at (1, 1), so the fourth pair lands at (1, 2). There the white mask keeps
  // 0x123456 and the XOR with 0xFFFFFF gives 0xEDCBA9.
  TBitmap b(5, 4);
  b.Fill(0xFF123456);
  DrawIcon(b, 1, 1, icon);
  EXPECT_EQ(b.At(1, 1), 0xFF123456u) << "transparent";
  EXPECT_EQ(b.At(2, 1), 0xFFFF0000u) << "opaque";
  EXPECT_EQ(b.At(3, 1), kBlack) << "opaque black";
  EXPECT_EQ(b.At(1, 2), 0xFFEDCBA9u) << "inverse";
  EXPECT_EQ(b.At(2, 2), 0xFF1234A9u) << "XOR tint";
  EXPECT_EQ(b.At(3, 2), 0xFF00FF00u);
  EXPECT_EQ(b.At(0, 0), 0xFF123456u) << "outside the icon";
  EXPECT_EQ(b.At(4, 3), 0xFF123456u);
}

TEST(DrawIcon, ClipsAtEveryEdgeAndIgnoresEmptyIcons) {
  TIcon icon;
  icon.Image = Numbered(4, 4, 0x00010000);
  icon.Mask.SetSize(4, 4);
  icon.Mask.Fill(kBlack);
  // (-4, 0) ends exactly at the left edge and (6, 6) lies wholly outside. With INT_MAX as y,
  // adding the icon's height would overflow an int.
  for (auto [x, y] : {std::pair{-2, -3}, std::pair{4, 3}, std::pair{-1, 2}, std::pair{3, -1},
                      std::pair{-4, 0}, std::pair{6, 6}, std::pair{INT_MIN, INT_MAX}}) {
    TBitmap b(6, 5);
    // Under an all-black mask the target is cleared before the XOR, so the result is the image
    // with its top byte set. That makes a plain SrcCopy of this copy a valid reference.
    TBitmap opaque_copy = icon.Image;
    for (int yy = 0; yy < 4; ++yy) {
      for (int xx = 0; xx < 4; ++xx) opaque_copy.Set(xx, yy, opaque_copy.At(xx, yy) | kBlack);
    }
    const TBitmap want = ReferenceBlt(b, x, y, 4, 4, opaque_copy, 0, 0, RasterOp::SrcCopy);
    DrawIcon(b, x, y, icon);
    EXPECT_EQ(b, want) << x << "," << y;
  }
  TBitmap b(6, 5);
  DrawIcon(b, 0, 0, TIcon{});
  EXPECT_EQ(b, TBitmap(6, 5));
}

}  // namespace
}  // namespace hoverkin
