// The pictures built into the program: dot patterns, the ten built-in icons, the program icon and
// the about picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "bmpinfo.h"
#include "desktop.h"
#include "fake_host.h"
#include "ico.h"
#include "resources.h"

namespace hoverkin {
namespace {

// Each row is one byte for eight pixels. 0x55 is 01010101 and 0xAA is 10101010, so MASK1 is a
// checkerboard with 32 of its 64 bits set, MASK2 sets 16, all in the odd rows, and MASK3 sets
// none.
TEST(DotPatterns, RowsAsDrawn) {
  struct Case {
    const char* name;
    std::uint8_t rows[8];
  };
  const Case cases[] = {
      {"MASK1", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
      {"MASK2", {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55}},
      {"MASK3", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    const TPattern8 p = LoadPattern(FindResource(c.name));
    for (int y = 0; y < 8; ++y) EXPECT_EQ(p.rows[y], c.rows[y]) << c.name << " row " << y;
  }
}

// The match is exact over the whole value: 0x800000 passes, a near shade such as 0x7F0000 does
// not.
bool IsVgaColour(Pixel p) {
  static const Pixel kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  return std::find(std::begin(kVga), std::end(kVga), p) != std::end(kVga);
}

TEST(BuiltinIcons, TenDistinct32x32SixteenColourPicturesOnTransparentGround) {
  TIcon icons[10];
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Image" + std::to_string(i);
    const auto data = FindResource(name);
    ASSERT_FALSE(data.empty()) << name;
    icons[i] = DecodeIco(data);
    const TIcon& icon = icons[i];
    ASSERT_EQ(icon.Image.Width(), 32) << name;
    ASSERT_EQ(icon.Image.Height(), 32) << name;
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool transparent = icon.Mask.At(x, y) == kWhite;
        opaque += !transparent;
        EXPECT_TRUE(IsVgaColour(icon.Image.At(x, y))) << name << " at " << x << "," << y;
        // Drawing combines the ground with the mask by AND and with the image by XOR. Where the
        // mask keeps the ground, a non-zero image pixel would invert it, so the image must be 0
        // there.
        if (transparent) {
          EXPECT_EQ(icon.Image.At(x, y), 0u)
              << name << ": transparent, not inverting, at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(icon.Mask.At(0, 0), kWhite) << name << ": corners are background";
    EXPECT_EQ(icon.Mask.At(31, 31), kWhite) << name;
    EXPECT_GT(opaque, 32 * 32 / 4) << name << " draws something";
  }
  for (int i = 0; i < 10; ++i) {
    for (int j = i + 1; j < 10; ++j) {
      // Two icons may share an image or a mask, but not both. Starting j at i + 1 compares each
      // pair once, 45 in all.
      EXPECT_FALSE(icons[i].Image == icons[j].Image && icons[i].Mask == icons[j].Mask)
          << "Image" << i << " and Image" << j << " are the same picture";
    }
  }
}

// The pictures must be in place once the window is constructed, as no other window method runs
// before the lookup by name.
TEST(BuiltinIcons, TheSaverWindowHoldsThemAsImageComponents) {
  testing::FakeHost host;
  testing::ScriptedRandom random;
  testing::FakeTicks ticks;
  TDesktopWindow window(host, random, ticks, "", RunMode::FullScreen);
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Image" + std::to_string(i);
    const TImage* image = window.FindComponent(name);
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->Picture.Image, DecodeIco(FindResource(name)).Image) << name;
  }
}

TEST(ProgramPictures, IconIs32x32AndAboutPictureIs96x96In16Colours) {
  const TIcon icon = DecodeIco(FindResource("hoverkin"));
  EXPECT_EQ(icon.Image.Width(), 32);
  EXPECT_EQ(icon.Mask.At(0, 0), kWhite);
  // The icon file holds one 4-bit image.
  const auto ico = FindResource("hoverkin");
  // 22 bytes are the 6-byte icon header and one 16-byte entry. The bitmap header follows, with its
  // bit count at offset 14, so 16 more bytes make that field readable.
  ASSERT_GE(ico.size(), 22u + 16u);
  EXPECT_EQ(ico[4], 1);
  EXPECT_EQ(ico[22 + 14], 4);

  const auto bmp = FindResource("about");
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  const auto info = ReadBmpInfo(bmp.subspan(14));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 96);
  EXPECT_EQ(info->height, 96);
  EXPECT_EQ(info->bits, 4) << "bits per pixel";
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  // File header, bitmap header, 16 palette entries of 4 bytes, then two pixels a byte: 14 + 40 +
  // 64 + 4608 = 4726. A row takes 48 bytes, already a multiple of 4, so there is no padding.
  EXPECT_EQ(bmp.size(), 14u + 40u + 64u + 96u * 96u / 2u);
}

}  // namespace
}  // namespace hoverkin
