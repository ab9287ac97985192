// The loading notice stands while the show handler gathers the icons, in every run but a preview.
#include <gtest/gtest.h>

#include <string>

#include "desktop.h"
#include "fake_host.h"
#include "noticepicture.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;
using testing::ScriptedRandom;
using testing::TempFolder;

TEST(LoadingNotice, ShownAndReleasedAroundTheIconsOutsideAPreview) {
  struct Case {
    std::int32_t icon_select;
    const char* argument;
    int shown;
  };
  const Case cases[] = {
      {0, "/s", 1},                 // the built-in icons alone
      {1, "/s", 1},                 // a folder is searched
      {1, "/p", 0},                 // a preview shows no notice
      {0, "/p", 0},  {3, "/s", 1},  // any other value: the built-in icons
      {-1, "/s", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "IconSelect " << c.icon_select << " " << c.argument);
    TempFolder dir;
    FakeHost host;
    host.screen_width = host.width = 64;
    host.screen_height = host.height = 48;
    ScriptedRandom random;
    FakeTicks ticks;
    TDesktopWindow window(host, random, ticks, dir / "Hoverkin.INI",
                          RunModeFromFirstArgument(c.argument));
    window.FormCreate();
    window.IconSelect = c.icon_select;
    window.IconDir = dir.path().string();
    window.FormShow();
    EXPECT_EQ(host.notice_shows, c.shown);
    EXPECT_EQ(host.notice_releases, c.shown);
    ASSERT_TRUE(window.IconList);
    EXPECT_EQ(window.IconList->Count(), 10);
  }
}

// The picture every saver edge shows: white inside a raised frame, the text's ink inside the
// label's box and nowhere else in the client area.
TEST(LoadingNotice, PictureIsTheFormsPainting) {
  const TBitmap picture = NoticePicture();
  constexpr int f = kNoticeFrameWidth;
  ASSERT_EQ(picture.Width(), kNoticeClientWidth + 2 * f);
  ASSERT_EQ(picture.Height(), kNoticeClientHeight + 2 * f);
  const auto grey = [&](int x, int y) {
    const Pixel p = picture.At(x, y);
    return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
  };
  EXPECT_EQ(picture.At(f + 5, f + 5) & kColourBits, kWhite & kColourBits);
  EXPECT_EQ(picture.At(f + 200, f + 85) & kColourBits, kWhite & kColourBits);
  EXPECT_LT(grey(picture.Width() - 1, picture.Height() - 1), grey(1, 1));  // raised
  const TRect label{f + 36, f + 32, f + 36 + kNoticeTextWidth, f + 32 + kNoticeTextHeight};
  int ink = 0, ink_outside = 0;
  for (int y = f; y < f + kNoticeClientHeight; ++y) {
    for (int x = f; x < f + kNoticeClientWidth; ++x) {
      if (grey(x, y) >= 64) continue;
      const bool inside = x >= label.Left && x < label.Right && y >= label.Top && y < label.Bottom;
      ++(inside ? ink : ink_outside);
    }
  }
  // Five bold 27-pixel glyphs cover a good part of the label's box.
  EXPECT_GT(ink, kNoticeTextWidth * kNoticeTextHeight / 5);
  EXPECT_EQ(ink_outside, 0);
}

}  // namespace
}  // namespace hoverkin
