// The loading notice stands while the show handler gathers the icons, in every run but a preview.
#include <gtest/gtest.h>

#include <string>

#include "desktop.h"
#include "fake_host.h"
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

}  // namespace
}  // namespace hoverkin
