// Icons with alpha against ImageMagick: a real icon with semi-transparent pixels (shadows, smooth
// edges), decoded and drawn over several backgrounds, must give the picture ImageMagick draws
// (tests/fixtures/alpha/make_fixtures.sh), at 32 and at 64 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap.h"
#include "ico.h"
#include "icon_fixtures.h"
#include "imagelist.h"

namespace hoverkin {
namespace {

using Bytes = std::vector<std::uint8_t>;
const std::string kAlphaDir = std::string(HOVERKIN_FIXTURES) + "/alpha/";

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Compares `got` with packed 8-bit RGB; rounding may differ by one step per channel.
void ExpectPicture(const TBitmap& got, const Bytes& rgb, const std::string& what) {
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(got.Width()) * got.Height() * 3) << what;
  int wrong = 0;
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * got.Width() + x) * 3;
      const Pixel p = got.At(x, y);
      const int diff[3] = {static_cast<int>(p >> 16 & 0xFF) - rgb[at],
                           static_cast<int>(p >> 8 & 0xFF) - rgb[at + 1],
                           static_cast<int>(p & 0xFF) - rgb[at + 2]};
      for (int d : diff) {
        if (std::abs(d) > 1 && ++wrong <= 3) {
          ADD_FAILURE() << what << " at " << x << "," << y << std::hex << ": got " << p << ", want "
                        << int{rgb[at]} << " " << int{rgb[at + 1]} << " " << int{rgb[at + 2]};
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

TEST(IconAlpha, RealIconIsBlendedAsImageMagickDrawsIt) {
  const Bytes file = ReadFile(kAlphaDir + "idle.ico");
  for (int size : {32, 64}) {
    const TIcon icon = DecodeIco(file, size);
    ASSERT_TRUE(icon.Alpha);
    ASSERT_EQ(icon.Image.Width(), size);
    // The fixture must show the fault of a cut at one alpha value: many pixels in between.
    int partly = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Pixel a = icon.Image.At(x, y) >> 24;
        partly += a > 0 && a < 255;
      }
    }
    EXPECT_GT(partly, size * size / 20) << size;

    TImageList list;
    list.SetWidth(size);
    list.SetHeight(size);
    list.AddIcon(icon);
    for (const Pixel background : {0xFF000000u, 0xFFFFFFFFu, 0xFF3C78B4u}) {
      char name[64];
      std::snprintf(name, sizeof name, "idle_%d_%06x.rgb", size, background & kColourBits);
      const Bytes want = ReadFile(kAlphaDir + name);
      TBitmap drawn(size, size);
      drawn.Fill(background);
      DrawIcon(drawn, 0, 0, icon);
      ExpectPicture(drawn, want, name);
      // The list keeps the icon compactly and draws the same picture.
      TBitmap from_list(size, size);
      from_list.Fill(background);
      list.Draw(from_list, 0, 0, 0);
      EXPECT_EQ(from_list, drawn) << name;
    }
  }
}

// The list keeps what AND/XOR needs exactly: inverting, tinting, transparent and opaque pixels of
// an icon without alpha draw as the TIcon does, next to an icon with alpha, clipped at every edge.
TEST(IconAlpha, ListDrawsEachKindAsTheIconItself) {
  TIcon classic;
  classic.Image.SetSize(37, 37);  // mask rows of 5 bytes, not a whole word
  classic.Mask.SetSize(37, 37);
  TIcon alpha = classic;
  alpha.Alpha = true;
  for (int y = 0; y < 37; ++y) {
    for (int x = 0; x < 37; ++x) {
      const Pixel colour = 0x0103050u * static_cast<Pixel>(x + 1) + static_cast<Pixel>(y);
      const int kind = (x * 7 + y * 3) % 4;  // opaque, transparent, inverting, tinting
      classic.Image.Set(x, y, kind == 1 ? 0 : kind == 2 ? kColourBits : colour & kColourBits);
      classic.Mask.Set(x, y, kind == 0 ? kBlack : kWhite);
      alpha.Image.Set(x, y,
                      static_cast<Pixel>((x * 37 + y * 11) % 256) << 24 | (colour & kColourBits));
      alpha.Mask.Set(x, y, kBlack);
    }
  }
  TImageList list;
  list.SetWidth(37);
  list.SetHeight(37);
  list.AddIcon(classic);
  list.AddIcon(alpha);
  const TIcon* icons[] = {&classic, &alpha};
  for (int index = 0; index < 2; ++index) {
    for (const auto& [x, y] : {std::pair{0, 0}, {-5, -9}, {30, 20}, {-36, 40}, {60, 60}}) {
      TBitmap want(64, 64), got(64, 64);
      for (int i = 0; i < 64 * 64; ++i) {
        want.Bits()[i] = got.Bits()[i] = kBlack | static_cast<Pixel>(i * 2654435761u >> 8);
      }
      DrawIcon(want, x, y, *icons[index]);
      list.Draw(got, x, y, index);
      EXPECT_EQ(got, want) << "icon " << index << " at " << x << "," << y;
    }
  }
  TBitmap untouched(64, 64), drawn(64, 64);
  list.Draw(drawn, 0, 0, 2);
  list.Draw(drawn, 0, 0, -1);
  EXPECT_EQ(drawn, untouched) << "an index the list does not hold draws nothing";
}

// Only what an entry changes is drawn: pixels that keep the target (a transparent mask pixel with
// colour 0, or alpha 0 whatever the colour) bound nothing, an inverting one does.
TEST(IconList, DrawsOnlyWhatTheIconChanges) {
  struct Pixel1 {
    int x, y;
    Pixel image, mask;
  };
  const struct {
    const char* name;
    bool alpha;
    Pixel image, mask;  // of every pixel but `marks`
    std::vector<Pixel1> marks;
    TRect drawn;
  } cases[] = {
      {"all transparent", false, 0, kWhite, {}, {}},
      {"one opaque pixel", false, 0, kWhite, {{5, 7, 0x123456, kBlack}}, {5, 7, 6, 8}},
      {"an inverting corner and an opaque one",
       false,
       0,
       kWhite,
       {{31, 0, kColourBits, kWhite}, {0, 31, 0x654321, kBlack}},
       {0, 0, 32, 32}},
      {"alpha 0 with colours", true, 0x00FFFFFFu, kBlack, {}, {}},
      {"one faint pixel",
       true,
       0x00FFFFFFu,
       kBlack,
       {{10, 12, 0x01808080u, kBlack}},
       {10, 12, 11, 13}},
  };
  for (const auto& c : cases) {
    TIcon icon = testing::SolidIcon(c.image);
    icon.Alpha = c.alpha;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        icon.Image.Set(x, y, c.image);
        icon.Mask.Set(x, y, c.mask);
      }
    }
    for (const Pixel1& m : c.marks) {
      icon.Image.Set(m.x, m.y, m.image);
      icon.Mask.Set(m.x, m.y, m.mask);
    }
    TImageList list;
    list.AddIcon(icon);
    EXPECT_EQ(list.DrawnBounds(0), c.drawn) << c.name;
    EXPECT_EQ(list.Icon(0).Drawn, c.drawn) << c.name;
    for (const auto& [x, y] : {std::pair{0, 0}, {-6, -8}, {20, 30}}) {
      TBitmap want(48, 48), got(48, 48);
      for (int i = 0; i < 48 * 48; ++i) {
        want.Bits()[i] = got.Bits()[i] = kBlack | static_cast<Pixel>(i * 2654435761u >> 8);
      }
      DrawIcon(want, x, y, icon);
      list.Draw(got, x, y, 0);
      EXPECT_EQ(got, want) << c.name << " at " << x << "," << y;
    }
  }
  EXPECT_EQ(TImageList{}.DrawnBounds(0), TRect{});
}

// Long lists span blocks of several sizes: every entry must still be its own icon, whatever the
// icon size (a 256 px entry fills a large block nearly alone).
TEST(IconList, EachEntryKeepsItsIconAcrossBlocks) {
  for (const auto& [size, count] : {std::pair{32, 64 + 2 * 496 + 5}, {256, 64 + 3 * 7 + 2}}) {
    const auto colour = [](int i) { return static_cast<Pixel>(i * 2654435761u) & kColourBits; };
    TImageList list;
    list.SetWidth(size);
    list.SetHeight(size);
    for (int i = 0; i < count; ++i) {
      TIcon icon = testing::SolidIcon(colour(i), size);
      icon.Mask.Set(i % size, size - 1, kWhite);  // one transparent pixel, placed by the index
      icon.Image.Set(i % size, size - 1, 0);
      ASSERT_EQ(list.AddIcon(icon), i);
    }
    ASSERT_EQ(list.Count(), count);
    for (int i = 0; i < count; ++i) {
      const IconPixels icon = list.Icon(i);
      ASSERT_EQ(icon.Width, size);
      EXPECT_EQ(icon.Colours[0], colour(i)) << size << " px, icon " << i;
      const int hole = i % size;
      const std::uint8_t* last_row = icon.MaskBits + (size - 1) * icon.MaskStride;
      EXPECT_EQ(last_row[hole / 8], 0x80 >> (hole % 8)) << size << " px, icon " << i;
    }
    EXPECT_EQ(list.Icon(count).Width, 0);
  }
}

}  // namespace
}  // namespace hoverkin
