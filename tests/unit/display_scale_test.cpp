// The saver at a display scale of 2 or 3: the flights are those of the unscaled window (worked
// out in logical pixels), and the picture is the unscaled one with every pixel a square block,
// over a backdrop at the screen's full resolution.
#include <gtest/gtest.h>

#include <cstdint>

#include "desktop.h"
#include "fake_host.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;

TBitmap Noise(int w, int h, std::uint32_t seed) {
  TBitmap b(w, h);
  std::uint32_t v = seed;
  for (int i = 0; i < w * h; ++i) {
    v = v * 1664525u + 1013904223u;
    b.Bits()[i] = kBlack | v >> 8;
  }
  return b;
}

TBitmap Blocks(const TBitmap& small, int scale, int w, int h, const TBitmap& rest) {
  TBitmap big = rest;
  for (int y = 0; y < small.Height() * scale && y < h; ++y) {
    for (int x = 0; x < small.Width() * scale && x < w; ++x) {
      big.Set(x, y, small.At(x / scale, y / scale));
    }
  }
  return big;
}

struct Saver {
  FakeHost host;
  SystemRandom random{0xC0FFEE};
  FakeTicks ticks;
  TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
  Saver(int w, int h, int scale, const TBitmap& screen) {
    host.width = host.screen_width = w;
    host.height = host.screen_height = h;
    host.scale = scale;
    host.screen = screen;
    window.BackState = 0;  // the screen as it is
    window.IconSelect = 0;
    window.SpeedGear = 0;  // large steps: many launches and ends
    window.FormShow();
  }
};

TEST(DisplayScale, ScaledRunIsTheUnscaledRunInBlocks) {
  constexpr int kW = 200, kH = 150;
  const TBitmap small_screen = Noise(kW, kH, 1);
  for (int scale : {2, 3}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    // A window one pixel short of another logical pixel: the remainder takes no icon.
    const int w = kW * scale + scale - 1, h = kH * scale + scale - 1;
    const TBitmap big_screen = Blocks(small_screen, scale, w, h, Noise(w, h, 2));
    Saver plain(kW, kH, 1, small_screen);
    Saver scaled(w, h, scale, big_screen);
    ASSERT_EQ(scaled.window.Scale(), scale);
    ASSERT_EQ(scaled.window.IconList->Width(), 32 * scale);
    ASSERT_EQ(scaled.window.IconList->Count(), plain.window.IconList->Count());
    ASSERT_EQ(*scaled.window.BackBitmap, big_screen) << "the backdrop at full resolution";
    for (int frame = 0; frame < 300; ++frame) {
      const std::int32_t footmark = frame / 100 == 1;  // trails in the middle third
      plain.window.Footmark = scaled.window.Footmark = footmark;
      bool done = true;
      plain.window.AppIdle(done);
      scaled.window.AppIdle(done);
      ASSERT_EQ(scaled.window.SlotIcon, plain.window.SlotIcon) << "frame " << frame;
      ASSERT_EQ(scaled.window.SlotX, plain.window.SlotX) << "frame " << frame;
      ASSERT_EQ(scaled.window.SlotY, plain.window.SlotY) << "frame " << frame;
      ASSERT_EQ(*scaled.window.WorkBitmap,
                Blocks(*plain.window.WorkBitmap, scale, w, h, *scaled.window.BackBitmap))
          << "frame " << frame;
    }
  }
}

TEST(DisplayScale, ScaleOneIsTheDefaultAndOutOfRangeScalesAreKeptInRange) {
  const TBitmap screen = Noise(300, 200, 3);
  struct Case {
    int asked, used;
  };
  for (const Case c :
       {Case{1, 1}, Case{0, 1}, Case{-4, 1}, Case{kMaxDisplayScale, 8}, Case{99, 8}}) {
    Saver run(300, 200, c.asked, screen);
    EXPECT_EQ(run.window.Scale(), c.used) << c.asked;
    EXPECT_EQ(run.window.IconList->Width(), 32 * c.used) << c.asked;
  }
}

}  // namespace
}  // namespace hoverkin
