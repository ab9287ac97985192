// Loading icon files on several threads: the list is the one loading them one by one would give,
// it stops at its limit, and errors that are not "no icon" are reported.
#include "iconloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "errors.h"
#include "icon_fixtures.h"
#include "iconcollection.h"

namespace hoverkin {
namespace {

using testing::SolidIcon;

std::uint32_t ColourOf(const TImageList& list, int index) {
  TBitmap drawn(list.Width(), list.Height());
  drawn.Fill(kBlack);
  list.Draw(drawn, 0, 0, index);
  return drawn.At(0, 0) & kColourBits;
}

// Path "n" loads as colour n, slower for some numbers than for others, and fails for every
// seventh.
TIcon Slowly(const std::string& path) {
  const int n = std::stoi(path);
  std::this_thread::sleep_for(std::chrono::microseconds(n * 7919 % 13 * 100));
  if (n % 7 == 3) throw EInvalidGraphic("not an icon");
  return SolidIcon(static_cast<std::uint32_t>(n));
}

TEST(IconLoadQueue, OrderAndIndicesAreThoseOfLoadingOneByOne) {
  for (unsigned threads : {1u, 2u, 4u, 8u}) {
    TImageList list;
    list.AddIcon(SolidIcon(0xABCDEF));
    std::vector<std::uint32_t> want = {0xABCDEF};
    {
      IconLoadQueue queue(list, Slowly, kFlyableIcons, threads);
      for (int n = 1; n <= 300; ++n) {
        ASSERT_TRUE(queue.Add(std::to_string(n)));
        if (n % 7 != 3) want.push_back(static_cast<std::uint32_t>(n));
      }
      queue.Finish();
    }
    ASSERT_EQ(list.Count(), static_cast<int>(want.size())) << threads << " threads";
    for (int i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(ColourOf(list, i), want[static_cast<std::size_t>(i)]) << threads << " threads";
    }
  }
}

// Icons past the limit could never fly: they are not kept, and hardly any is even loaded.
TEST(IconLoadQueue, StopsAtTheLimitAndRefusesFurtherPaths) {
  TImageList list;
  for (int i = 0; i < 10; ++i) list.AddIcon(SolidIcon(0x100 + static_cast<std::uint32_t>(i)));
  std::atomic<int> loads = 0;
  IconLoadQueue queue(
      list,
      [&loads](const std::string& path) {
        ++loads;
        return Slowly(path);
      },
      16, 2);
  int accepted = 0;
  for (int n = 1; n <= 1000; ++n) {
    if (!queue.Add(std::to_string(n))) break;
    ++accepted;
    // A scan's pace; a whole millisecond, as Windows sleeps no shorter (a shorter sleep returns at
    // once there, and the thousand paths would all be in before the first load ended).
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  queue.Finish();
  ASSERT_EQ(list.Count(), 16);
  // Six kept: 1, 2, 4, 5, 6, 7 (3 fails).
  EXPECT_EQ(ColourOf(list, 15), 7u);
  EXPECT_LT(accepted, 1000) << "the scan was never told to stop";
  // Loads run at most the queue's window ahead of the icons added: four chunks of four paths for
  // each thread.
  EXPECT_LE(loads.load(), 7 + 4 * 4 * 2) << "loaded far past the limit";
  // A full list takes nothing more, and a queue over a full list refuses at once.
  EXPECT_FALSE(queue.Add("8"));
  IconLoadQueue full(list, Slowly, 16, 2);
  EXPECT_FALSE(full.Add("9"));
}

TEST(IconLoadQueue, OnlyErrorsOtherThanNoIconAreReported) {
  const auto load = [](const std::string& path) -> TIcon {
    if (path == "not-an-icon.ico") throw EInvalidGraphic("Icon image is not valid");
    if (path == "disk.ico") throw std::runtime_error("Input/output error");
    if (path == "wrong-size.ico") return SolidIcon(1, 16);  // the list refuses it: no icon
    if (path == "empty.ico") return {};                     // plainly no icon
    return SolidIcon(2);
  };
  TImageList list;
  ::testing::internal::CaptureStderr();
  AddIconFiles(list, {"not-an-icon.ico", "disk.ico", "wrong-size.ico", "empty.ico", "good.ico"},
               load);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(said.find("empty.ico"), std::string::npos) << said;
  EXPECT_NE(said.find("disk.ico"), std::string::npos) << said;
  EXPECT_NE(said.find("Input/output error"), std::string::npos) << said;
  EXPECT_EQ(said.find("not-an-icon.ico"), std::string::npos) << said;
  EXPECT_EQ(said.find("wrong-size.ico"), std::string::npos) << said;
  EXPECT_EQ(said.find("good.ico"), std::string::npos) << said;
}

}  // namespace
}  // namespace hoverkin
