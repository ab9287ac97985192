// The saver window reads its nine settings when it is created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop.h"
#include "fake_host.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;
using testing::ReadFile;
using testing::ScriptedRandom;
using testing::TempFolder;
using testing::WriteFile;

// Members are initialised in order, so dir must stay ahead of path, which is built from it. The
// settings file does not exist until a test writes it. Each window is a local of its test and is
// gone before the fakes it was given.
class DesktopSettings : public ::testing::Test {
 protected:
  TempFolder dir;
  std::string path = dir / "Hoverkin.INI";
  FakeHost host;
  ScriptedRandom random;
  FakeTicks ticks;
};

TEST_F(DesktopSettings, NoFileGivesTheDefaults) {
  TDesktopWindow window(host, random, ticks, path, RunMode::FullScreen);
  // A value other than 0, so that the check below proves FormCreate resets the counter.
  window.FrameCount = 5;
  window.FormCreate();
  EXPECT_EQ(window.Speed, 60);
  EXPECT_EQ(window.SpeedGear, 0);
  EXPECT_TRUE(window.StopOnKey);
  EXPECT_TRUE(window.StopOnMouseMove);
  EXPECT_TRUE(window.StopOnMouseClick);
  EXPECT_EQ(window.IconSelect, 0);
  EXPECT_EQ(window.BackState, 1);
  EXPECT_EQ(window.Footmark, 0);
  EXPECT_EQ(window.IconDir, "");
  EXPECT_EQ(window.FrameCount, 0);
  EXPECT_EQ(random.randomize_calls, 1);
  EXPECT_TRUE(dir.Names().empty()) << "reading created the settings file";
}

TEST_F(DesktopSettings, AHandEditedFileIsTakenAsItIsWithoutRangeChecks) {
  // The section and key names differ in case from the usual spelling, and blanks surround "speed".
  // The Speed=1 under [other] must not be picked up.
  WriteFile(path,
            "; edited by hand\r\n"
            "[other]\r\nSpeed=1\r\n"
            "[hoverkin]\r\n"
            "  speed = 150\r\n"
            "SpeedGear=-3\r\n"
            "StopOnKey=yes\r\n"
            "StopOnMouseMove=0\r\n"
            "StopOnMouseClick=2\r\n"
            "IconSelect=0x2\r\n"
            "BackState=7\r\n"
            "Footmark=$FFFFFFFF\r\n"
            "IconDir=/tmp\r\n"
            "ActivePage=TabSheet1\r\n");
  TDesktopWindow window(host, random, ticks, path, RunMode::FullScreen);
  window.FormCreate();
  EXPECT_EQ(window.Speed, 150);
  EXPECT_EQ(window.SpeedGear, -3);
  EXPECT_TRUE(window.StopOnKey);  // not a number: the default
  EXPECT_FALSE(window.StopOnMouseMove);
  // Any number other than 0 turns a flag on, here 2.
  EXPECT_TRUE(window.StopOnMouseClick);
  EXPECT_EQ(window.IconSelect, 2);
  EXPECT_EQ(window.BackState, 7);
  // $FFFFFFFF fills all 32 bits and is read as a signed number, hence -1.
  EXPECT_EQ(window.Footmark, -1);
  EXPECT_EQ(window.IconDir, "/tmp");
}

TEST_F(DesktopSettings, AllThreeStopsOffAndBadNumbersFallBackKeyByKey) {
  // "12ms" gives the default 60 and not 12, and an empty value or a bare "0x" counts as no number.
  // One bad key doesn't affect the others. The three stops at 0 stay off together, with none
  // forced back on.
  WriteFile(path,
            "[Hoverkin]\nSpeed=12ms\nSpeedGear=abc\nStopOnKey=0\nStopOnMouseMove=0\n"
            "StopOnMouseClick=0\nIconSelect=\nBackState=0x\nFootmark=1\nIconDir=\n");
  TDesktopWindow window(host, random, ticks, path, RunMode::FullScreen);
  window.FormCreate();
  EXPECT_EQ(window.Speed, 60);
  EXPECT_EQ(window.SpeedGear, 0);
  EXPECT_FALSE(window.StopOnKey);
  EXPECT_FALSE(window.StopOnMouseMove);
  EXPECT_FALSE(window.StopOnMouseClick);
  EXPECT_EQ(window.IconSelect, 0);
  EXPECT_EQ(window.BackState, 1);
  EXPECT_EQ(window.Footmark, 1);
  EXPECT_EQ(window.IconDir, "");
}

TEST_F(DesktopSettings, FullScreenHidesThePointerUntilDestroyed) {
  TDesktopWindow window(host, random, ticks, path, RunMode::FullScreen);
  window.FormCreate();
  // The fake keeps a count, not a flag, so hiding twice or showing once too often would be noticed
  // as well.
  EXPECT_EQ(host.cursor_count, -1);
  window.FormDestroy();
  EXPECT_EQ(host.cursor_count, 0);
}

TEST_F(DesktopSettings, APreviewLeavesThePointerAlone) {
  TDesktopWindow window(host, random, ticks, path, RunMode::Preview);
  window.FormCreate();
  EXPECT_EQ(host.cursor_count, 0);
  EXPECT_EQ(window.Speed, 60);  // the settings are read in a preview as well
  window.FormDestroy();
  EXPECT_EQ(host.cursor_count, 0);
}

TEST_F(DesktopSettings, CommandLineSwitchesReplaceTheFileForOneRun) {
  // The values in the file differ from those the switches give, so each replacement is visible.
  WriteFile(path, "[Hoverkin]\nSpeed=10\nSpeedGear=1\nBackState=3\nIconDir=/old\nFootmark=1\n");
  TDesktopWindow window(host, random, ticks, path, RunMode::FullScreen);
  window.FormCreate();
  const std::vector<std::string> args = {
      "--speed",    "80",   "--gear",     "brisk", "--no-stop-on-key", "--icons", "folder",
      "--icon-dir", "/new", "--backdrop", "dim",   "--no-trails"};
  // Has to follow FormCreate, which fills the same fields from the file and would replace
  // overrides applied earlier.
  window.ApplySettingOverrides(ReadCommandLine(args, nullptr).overrides);
  EXPECT_EQ(window.Speed, 80);
  EXPECT_EQ(window.SpeedGear, 0);
  EXPECT_FALSE(window.StopOnKey);
  EXPECT_TRUE(window.StopOnMouseMove);  // not given: the file's (default) value
  EXPECT_EQ(window.IconSelect, 1);
  EXPECT_EQ(window.IconDir, "/new");
  EXPECT_EQ(window.BackState, 1);
  EXPECT_EQ(window.Footmark, 0);
  // The file must be unchanged to the byte: overrides live only in the window's fields.
  EXPECT_EQ(ReadFile(path),
            "[Hoverkin]\nSpeed=10\nSpeedGear=1\nBackState=3\nIconDir=/old\nFootmark=1\n");
}

}  // namespace
}  // namespace hoverkin
