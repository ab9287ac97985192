// The icon decoder against fixture files of every kind (written by
// tests/fixtures/ico/make_fixtures.py with the icon each must give) and against broken files.
#include "ico.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "errors.h"

namespace hoverkin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kIcoDir = std::string(HOVERKIN_FIXTURES) + "/ico/";

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The .expected file: 32x32 colour words, then 32x32 mask bytes (1 = transparent). Colour words
// with alpha in their top byte belong to an icon with alpha.
TIcon Expected(const std::string& name) {
  const Bytes e = ReadFile(kIcoDir + name + ".expected");
  TIcon icon;
  icon.Image.SetSize(32, 32);
  icon.Mask.SetSize(32, 32);
  if (e.size() != 32 * 32 * 5) {
    ADD_FAILURE() << name << ".expected has " << e.size() << " bytes";
    return icon;
  }
  for (int i = 0; i < 32 * 32; ++i) {
    const auto at = static_cast<std::size_t>(4 * i);
    const Pixel colour =
        e[at] | e[at + 1] << 8 | e[at + 2] << 16 | static_cast<Pixel>(e[at + 3]) << 24;
    icon.Image.Set(i % 32, i / 32, colour);
    icon.Alpha = icon.Alpha || (colour >> 24) != 0;
    icon.Mask.Set(i % 32, i / 32, e[4096 + static_cast<std::size_t>(i)] ? kWhite : kBlack);
  }
  return icon;
}

void ExpectSameIcon(const TIcon& got, const TIcon& want, const std::string& what) {
  ASSERT_EQ(got.Image.Width(), 32) << what;
  ASSERT_EQ(got.Image.Height(), 32) << what;
  ASSERT_EQ(got.Mask.Width(), 32) << what;
  ASSERT_EQ(got.Mask.Height(), 32) << what;
  EXPECT_EQ(got.Alpha, want.Alpha) << what;
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if ((got.Image.At(x, y) != want.Image.At(x, y) || got.Mask.At(x, y) != want.Mask.At(x, y)) &&
          ++wrong <= 3) {
        ADD_FAILURE() << what << " at " << x << "," << y << std::hex << ": image "
                      << got.Image.At(x, y) << " mask " << got.Mask.At(x, y) << ", want "
                      << want.Image.At(x, y) << " / " << want.Mask.At(x, y);
      }
    }
  }
}

TEST(DecodeIco, EveryKindOfImagePixelExact) {
  const char* const fixtures[] = {
      "bmp1",                 // 1-bit with its palette; mask bits over coloured pixels kept
      "bmp4",                 // 4-bit VGA palette; white under a set mask bit (inverse)
      "bmp8",                 // 8-bit, full palette
      "bmp8_short_palette",   // 100 palette entries: indices beyond them black
      "bmp24",                // true colour
      "bmp32_alpha",          // alpha kept (bands of 0, 127, 128, 255); the AND mask ignored
      "bmp32_alpha_no_mask",  // the same without the AND rows
      "bmp32_zero_alpha",     // alpha all zero: the AND mask decides
      "png_rgba",             // PNG with alpha
      "png_palette_trns",     // 4-bit palette PNG with tRNS
      "png_rgb_interlaced",   // Adam7 RGB PNG, opaque
      "multi",                // five images: the 32x32 with the most colours
      "scale_down",           // no 32x32: the smallest larger one (37x36), shrunk
      "scale_up",             // all smaller: the largest (20x20), grown
      "skip_bad_entries",     // out-of-file and 16-bit entries skipped
  };
  for (const char* name : fixtures) {
    ExpectSameIcon(LoadIconFromFile(kIcoDir + name + ".ico"), Expected(name), name);
  }
}

TEST(DecodeIco, SixteenColourInversePixelsInvertTheTarget) {
  const TIcon icon = DecodeIco(ReadFile(kIcoDir + "bmp4.ico"));
  // bmp4: index (x + y) % 16, transparent outside a disc; (0, 15) is white under the mask.
  EXPECT_EQ(icon.Image.At(0, 15), 0xFFFFFFu);
  EXPECT_EQ(icon.Mask.At(0, 15), kWhite);
  EXPECT_EQ(icon.Image.At(0, 0), 0x000000u);
  EXPECT_EQ(icon.Mask.At(0, 0), kWhite);
  EXPECT_EQ(icon.Image.At(17, 16), 0x800000u) << "index 1, opaque";
  EXPECT_EQ(icon.Mask.At(17, 16), kBlack);
  TBitmap target(32, 32);
  target.Fill(0xFF204060);
  DrawIcon(target, 0, 0, icon);
  EXPECT_EQ(target.At(0, 15), 0xFFDFBF9Fu) << "inverted";
  EXPECT_EQ(target.At(0, 0), 0xFF204060u) << "unchanged";
}

// Broken files made from good ones by changing one field.
struct Patch {
  std::size_t at;
  std::uint32_t value;
  int bytes;
};

Bytes Patched(Bytes b, std::initializer_list<Patch> patches) {
  for (const auto& p : patches) {
    for (int i = 0; i < p.bytes; ++i) {
      if (p.at + static_cast<std::size_t>(i) < b.size()) {
        b[p.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p.value >> (8 * i));
      }
    }
  }
  return b;
}

TEST(DecodeIco, MalformedFilesAreInvalidGraphics) {
  const Bytes bmp = ReadFile(kIcoDir + "bmp4.ico");      // one entry; its BMP header at 22
  const Bytes png = ReadFile(kIcoDir + "png_rgba.ico");  // one entry; the PNG at 22
  const auto bmp_size = static_cast<std::uint32_t>(bmp.size());
  constexpr std::size_t kEntry = 6, kBmp = 22, kPng = 22;
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"zero-length", {}},
      {"truncated header", Bytes(bmp.begin(), bmp.begin() + 5)},
      {"truncated directory", Bytes(bmp.begin(), bmp.begin() + 20)},
      {"reserved not 0", Patched(bmp, {{0, 1, 2}})},
      {"cursor, not icon", Patched(bmp, {{2, 2, 2}})},
      {"count 0", Patched(bmp, {{4, 0, 2}})},
      {"count past the directory", Patched(bmp, {{4, 200, 2}})},
      {"offset past the end", Patched(bmp, {{kEntry + 12, bmp_size, 4}})},
      {"size past the end", Patched(bmp, {{kEntry + 8, bmp_size - 22 + 1, 4}})},
      {"offset + size overflows 32 bits",
       Patched(bmp, {{kEntry + 8, 0x20, 4}, {kEntry + 12, 0xFFFFFFF0, 4}})},
      {"size 0xFFFFFFFF", Patched(bmp, {{kEntry + 8, 0xFFFFFFFF, 4}})},
      {"size 0", Patched(bmp, {{kEntry + 8, 0, 4}})},
      {"image data cut short", Bytes(bmp.begin(), bmp.end() - 200)},
      {"size leaves out half the colour rows", Patched(bmp, {{kEntry + 8, 400, 4}})},
      {"size leaves out the AND mask", Patched(bmp, {{kEntry + 8, bmp_size - 22 - 128, 4}})},
      {"header size 0xFFFFFFFF", Patched(bmp, {{kBmp, 0xFFFFFFFF, 4}})},
      {"header size 12", Patched(bmp, {{kBmp, 12, 4}})},
      {"width 100000", Patched(bmp, {{kBmp + 4, 100000, 4}})},
      {"width 0", Patched(bmp, {{kBmp + 4, 0, 4}})},
      {"width negative", Patched(bmp, {{kBmp + 4, 0xFFFFFFE0, 4}})},
      {"height 0x7FFFFFFF", Patched(bmp, {{kBmp + 8, 0x7FFFFFFF, 4}})},
      {"height negative", Patched(bmp, {{kBmp + 8, 0xFFFFFFC0, 4}})},
      {"height 0", Patched(bmp, {{kBmp + 8, 0, 4}})},
      {"width and height that fit in the file only by overflow",
       Patched(bmp, {{kBmp + 4, 0x40000000, 4}, {kBmp + 8, 0x40000000, 4}})},
      {"0 bits per pixel", Patched(bmp, {{kBmp + 14, 0, 2}})},
      {"2 bits per pixel", Patched(bmp, {{kBmp + 14, 2, 2}})},
      {"16 bits per pixel", Patched(bmp, {{kBmp + 14, 16, 2}})},
      {"64 bits per pixel", Patched(bmp, {{kBmp + 14, 64, 2}})},
      {"RLE compressed", Patched(bmp, {{kBmp + 16, 2, 4}})},
      {"more colours than 4 bits hold", Patched(bmp, {{kBmp + 32, 17, 4}})},
      {"PNG cut short", Patched(png, {{kEntry + 8, 60, 4}})},
      {"PNG IHDR CRC wrong", Patched(png, {{kPng + 29, 0, 4}})},
      {"PNG 100000 x 100000",
       Patched(png, {{kPng + 16, 0xA0860100, 4}, {kPng + 20, 0xA0860100, 4}})},
      {"PNG width 0", Patched(png, {{kPng + 16, 0, 4}})},
      {"PNG colour type 5", Patched(png, {{kPng + 25, 5, 1}})},
      {"PNG IDAT damaged", Patched(png, {{png.size() - 40, 0x5A5A5A5A, 4}})},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(DecodeIco(c.file), EInvalidGraphic) << c.what;
  }
}

// Many directory entries may share one image. Checking a PNG's chunks walks all of them, so it is
// done for the chosen image alone: here every one of 65535 entries names the same PNG of 200000
// extra chunks, which costs one walk, not 65535 (about 10^10 steps, minutes).
TEST(DecodeIco, ManyEntriesOverOneLongPngWalkItsChunksOnce) {
  const Bytes one = ReadFile(kIcoDir + "png_rgba.ico");  // one entry; the PNG at 22
  constexpr std::size_t kPngAt = 22, kAfterHeader = 8 + 25, kEntries = 65535, kChunks = 200000;
  // An empty ancillary chunk of a type no decoder knows: length 0, "zzZz", its CRC.
  const std::uint8_t empty_chunk[12] = {0, 0, 0, 0, 'z', 'z', 'Z', 'z', 0x8C, 0x24, 0x5F, 0x9E};
  Bytes png(one.begin() + kPngAt, one.begin() + kPngAt + kAfterHeader);
  png.reserve(png.size() + kChunks * sizeof empty_chunk + one.size());
  for (std::size_t i = 0; i < kChunks; ++i) png.insert(png.end(), empty_chunk, empty_chunk + 12);
  png.insert(png.end(), one.begin() + kPngAt + kAfterHeader, one.end());

  Bytes file = {0, 0, 1, 0, kEntries & 0xFF, kEntries >> 8};
  const std::size_t offset = 6 + 16 * kEntries;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const std::uint32_t fields[2] = {static_cast<std::uint32_t>(png.size()),
                                     static_cast<std::uint32_t>(offset)};
    const std::uint8_t entry_head[8] = {32, 32, 0, 0, 1, 0, 32, 0};
    file.insert(file.end(), entry_head, entry_head + 8);
    for (std::uint32_t f : fields) {
      for (int b = 0; b < 4; ++b) file.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
    }
  }
  file.insert(file.end(), png.begin(), png.end());
  ExpectSameIcon(DecodeIco(file), Expected("png_rgba"), "shared long PNG");
}

}  // namespace
}  // namespace hoverkin
