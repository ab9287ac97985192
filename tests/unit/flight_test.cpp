// The flight engine: launches with their draws, moves, limits, divisor and odd window sizes.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "desktop.h"
#include "fake_host.h"
#include "icon_fixtures.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;
using testing::ScriptedRandom;

using Draws = std::vector<std::pair<int, int>>;  // (n of Random(n), value returned)

// Sets up just what MoveSlot needs, without FormShow, which would replace SpeedGear: here the
// field holds the divisor itself. The slots start empty, marked by icon -1, and the list has 12
// icons, the 12 seen in the scripted draws.
class FlightTest : public ::testing::Test {
 protected:
  FlightTest() {
    window.IconList = testing::SolidIconList(12);
    window.SpeedGear = 1;
    window.SlotIcon.fill(-1);
  }
  // Appends to the queue in the order the engine must draw. A draw with another range, or one
  // beyond the script, fails the test.
  void Script(const Draws& draws) {
    for (auto [n, value] : draws) random.Expect(n, value);
  }
  // Writes a slot directly, past the launch code. Icon -1 makes an empty slot with stale position
  // and steps. Positions are stored in 16 bits and steps in 8, so values must fit those.
  void Place(int slot, int x, int y, int dx, int dy, int icon = 3) {
    const auto s = static_cast<std::size_t>(slot);
    window.SlotIcon[s] = static_cast<std::int16_t>(icon);
    window.SlotX[s] = static_cast<std::int16_t>(x);
    window.SlotY[s] = static_cast<std::int16_t>(y);
    window.SlotDX[s] = static_cast<std::int8_t>(dx);
    window.SlotDY[s] = static_cast<std::int8_t>(dy);
  }

  FakeHost host;  // 640 x 480
  ScriptedRandom random;
  FakeTicks ticks;
  // Built from the three members above, so it must stay declared after them.
  TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
};

TEST_F(FlightTest, LaunchDrawsInTableOrderFromEachEdge) {
  struct Case {
    const char* name;
    int divisor;
    Draws draws;
    int x, y, icon, dx, dy;
  };
  // The draws are edge, position along it, icon, horizontal step, vertical step. Positions come
  // from 640 - 33 = 607 or 480 - 33 = 447 values. The step along the edge is the draw minus 50,
  // the step away from it the draw plus 5, negated at the bottom and right. With divisor 5 a draw
  // of 1 gives -49 / 5 = -9, and 46 gives -4 / 5 = 0. The smallest inward step is 5 / 5 = 1, so an
  // icon cannot stick to its edge.
  const Case cases[] = {
      // D = 1: raw steps; 640 x 480 launch ranges at both ends.
      {"top", 1, {{5, 0}, {607, 606}, {12, 11}, {100, 0}, {45, 44}}, 606, 0, 11, -50, 49},
      {"top", 1, {{5, 0}, {607, 0}, {12, 0}, {100, 99}, {45, 0}}, 0, 0, 0, 49, 5},
      {"bottom", 1, {{5, 1}, {607, 300}, {12, 3}, {100, 50}, {45, 44}}, 300, 447, 3, 0, -49},
      {"bottom", 1, {{5, 1}, {607, 0}, {12, 0}, {100, 0}, {45, 0}}, 0, 447, 0, -50, -5},
      {"left", 1, {{5, 2}, {447, 446}, {12, 5}, {45, 0}, {100, 99}}, 0, 446, 5, 5, 49},
      {"right", 1, {{5, 3}, {447, 0}, {12, 7}, {45, 44}, {100, 0}}, 607, 0, 7, -49, -50},
      {"right", 1, {{5, 3}, {447, 200}, {12, 7}, {45, 0}, {100, 50}}, 607, 200, 7, -5, 0},
      // D = 5: truncation toward zero.
      {"top", 5, {{5, 0}, {607, 10}, {12, 1}, {100, 0}, {45, 0}}, 10, 0, 1, -10, 1},
      {"top", 5, {{5, 0}, {607, 10}, {12, 1}, {100, 1}, {45, 44}}, 10, 0, 1, -9, 9},
      {"top", 5, {{5, 0}, {607, 10}, {12, 1}, {100, 46}, {45, 4}}, 10, 0, 1, 0, 1},
      {"top", 5, {{5, 0}, {607, 10}, {12, 1}, {100, 54}, {45, 5}}, 10, 0, 1, 0, 2},
      {"bottom", 5, {{5, 1}, {607, 9}, {12, 2}, {100, 5}, {45, 44}}, 9, 447, 2, -9, -9},
      {"bottom", 5, {{5, 1}, {607, 9}, {12, 2}, {100, 6}, {45, 0}}, 9, 447, 2, -8, -1},
      {"left", 5, {{5, 2}, {447, 9}, {12, 2}, {45, 44}, {100, 0}}, 0, 9, 2, 9, -10},
      {"right", 5, {{5, 3}, {447, 9}, {12, 2}, {45, 0}, {100, 99}}, 607, 9, 2, -1, 9},
      // A divisor never set up (show cut short) counts as 1.
      {"top", 0, {{5, 0}, {607, 10}, {12, 1}, {100, 1}, {45, 44}}, 10, 0, 1, -49, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " D=" << c.divisor << " x=" << c.x);
    window.SpeedGear = c.divisor;
    // The row before left an icon flying here; without this the call would move it instead of
    // launching.
    window.SlotIcon[4] = -1;
    Script(c.draws);
    window.MoveSlot(4);
    // Proves that the launch took all five draws, not just that those it took were right.
    EXPECT_TRUE(random.Exhausted());
    EXPECT_EQ(window.SlotX[4], c.x);
    EXPECT_EQ(window.SlotY[4], c.y);
    EXPECT_EQ(window.SlotIcon[4], c.icon);
    EXPECT_EQ(window.SlotDX[4], c.dx);
    EXPECT_EQ(window.SlotDY[4], c.dy);
  }
}

// An edge draw of 4 means no launch this time. The slot gets odd stale values first, so a write to
// any of its fields would show.
TEST_F(FlightTest, NoLaunchDrawsOnceAndTouchesNothing) {
  Place(2, 11, 22, 3, 4, -1);
  Script({{5, 4}});
  window.MoveSlot(2);
  EXPECT_TRUE(random.Exhausted());
  EXPECT_EQ(window.SlotIcon[2], -1);
  EXPECT_EQ(window.SlotX[2], 11);
  EXPECT_EQ(window.SlotY[2], 22);
  EXPECT_EQ(window.SlotDX[2], 3);
  EXPECT_EQ(window.SlotDY[2], 4);
}

// An icon 32 pixels wide may reach X 608 in a 640 window: 600 + 8 stays, 600 + 9 ends the flight.
// One axis out of range is enough. A flight that ends changes just the icon to -1; position and
// steps stay as they were before the move.
TEST_F(FlightTest, MoveKeepsInclusiveLimitsAndEmptiesInPlace) {
  struct Case {
    int x, y, dx, dy;
    bool flies;
  };
  // 640 x 480: X from 0 to 608, Y from 0 to 448.
  const Case cases[] = {
      {600, 100, 8, 0, true},    {600, 100, 9, 0, false},  {10, 100, -10, 0, true},
      {10, 100, -11, 0, false},  {100, 440, 0, 8, true},   {100, 440, 0, 9, false},
      {100, 10, 0, -10, true},   {100, 10, 0, -11, false}, {600, 440, 8, 8, true},
      {600, 440, 9, -49, false}, {0, 0, -50, 49, false},   {300, 200, -49, -50, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " by " << c.dx << "," << c.dy);
    Place(7, c.x, c.y, c.dx, c.dy, 9);
    window.MoveSlot(7);  // no script: a move never draws
    EXPECT_EQ(window.SlotIcon[7], c.flies ? 9 : -1);
    EXPECT_EQ(window.SlotX[7], c.flies ? c.x + c.dx : c.x);
    EXPECT_EQ(window.SlotY[7], c.flies ? c.y + c.dy : c.y);
    EXPECT_EQ(window.SlotDX[7], c.dx);
    EXPECT_EQ(window.SlotDY[7], c.dy);
  }
  EXPECT_EQ(random.draws, 0);
}

// Slot 0 is empty here, so an engine that accepted it would draw for a launch, and the count of
// draws would show it. The other two lie outside the table and must be turned away before anything
// is read.
TEST_F(FlightTest, OnlySlotsOneToTenAreTouched) {
  for (std::int16_t slot : {std::int16_t{0}, std::int16_t{11}, std::int16_t{-1}}) {
    window.MoveSlot(slot);
  }
  EXPECT_EQ(random.draws, 0);
  EXPECT_EQ(window.SlotIcon[0], -1);
}

TEST_F(FlightTest, SizeIsReadAfreshAtEveryCall) {
  Script({{5, 3}, {447, 100}, {12, 1}, {45, 0}, {100, 50}});
  window.MoveSlot(1);
  ASSERT_EQ(window.SlotX[1], 607);
  Place(2, 300, 440, 0, 0);

  host.width = 600;  // the right-edge icon no longer fits: X 602 > 568
  host.height = 400;
  // The icon has steps -5 and 0, so it would reach 602. The script is used up, so this also shows
  // that the call that ends a flight does not launch a new one.
  window.MoveSlot(1);
  EXPECT_EQ(window.SlotIcon[1], -1);
  EXPECT_EQ(window.SlotX[1], 607);
  window.MoveSlot(2);  // Y 440 > 368
  EXPECT_EQ(window.SlotIcon[2], -1);

  // The emptied slot launches again with ranges for the new size: 600 - 33 = 567 positions, and
  // the bottom edge at 400 - 33 = 367.
  Script({{5, 1}, {567, 566}, {12, 0}, {100, 0}, {45, 0}});
  window.MoveSlot(1);
  EXPECT_EQ(window.SlotY[1], 367);
  EXPECT_EQ(window.SlotX[1], 566);
  EXPECT_TRUE(random.Exhausted());
}

TEST_F(FlightTest, IconDrawUsesTheListCount) {
  // Launches from the top at X 0 with steps 0 and 5, so what varies is the range asked for the
  // icon and the value handed back.
  const auto launch_top = [&](int count_drawn, int icon_value) {
    window.SlotIcon[1] = -1;
    Script({{5, 0}, {607, 0}, {count_drawn, icon_value}, {100, 50}, {45, 0}});
    window.MoveSlot(1);
    EXPECT_TRUE(random.Exhausted());
  };
  window.IconList = std::make_unique<TImageList>();
  launch_top(0, 0);  // an empty list: icon 0, which it does not hold, still flies
  EXPECT_EQ(window.SlotIcon[1], 0);
  window.MoveSlot(1);
  EXPECT_EQ(window.SlotIcon[1], 0);
  EXPECT_EQ(window.SlotY[1], 5);

  // A missing list behaves like an empty one: the icon is still drawn, with range 0, so the number
  // of draws does not change.
  window.IconList.reset();
  launch_top(0, 0);
  EXPECT_EQ(window.SlotIcon[1], 0);

  // More icons than a 16-bit index holds: only the first 32768 fly.
  window.IconList = testing::SolidIconList(40000, 1);
  launch_top(32768, 32767);
  EXPECT_EQ(window.SlotIcon[1], 32767);
}

// Launching needs more than 32 pixels both ways, as the range is the size minus 33. At 32 the last
// valid position is 0, so the icon placed at 0 with step 1 ends its flight. INT_MIN is in the list
// because taking an icon's size from it overflows an int.
TEST_F(FlightTest, WindowsTooSmallForAnIconLaunchNothing) {
  const std::pair<int, int> sizes[] = {{32, 480}, {640, 32}, {20, 20},
                                       {0, 0},    {-5, 100}, {INT_MIN, INT_MIN}};
  for (auto [w, h] : sizes) {
    host.width = w;
    host.height = h;
    window.SlotIcon[1] = -1;
    window.MoveSlot(1);  // no script: no draw
    EXPECT_EQ(window.SlotIcon[1], -1) << w << "x" << h;
    Place(2, 0, 0, 1, 1);  // a flying icon that no longer fits ends its flight
    window.MoveSlot(2);
    EXPECT_EQ(window.SlotIcon[2], -1) << w << "x" << h;
  }
  EXPECT_EQ(random.draws, 0);
}

TEST_F(FlightTest, ThirtyThreePixelsStillHoldEveryLaunch) {
  host.width = host.height = 33;  // Random(0) for the position: every edge launches at (0, 0)
  for (int r = 0; r < 4; ++r) {
    window.SlotIcon[1] = -1;
    // Top and bottom draw the sideways step with range 100 first, left and right the inward one
    // with range 45, as the horizontal step comes first in both.
    if (r < 2) {
      Script({{5, r}, {0, 0}, {12, 4}, {100, 50}, {45, 0}});
    } else {
      Script({{5, r}, {0, 0}, {12, 4}, {45, 0}, {100, 50}});
    }
    window.MoveSlot(1);
    EXPECT_TRUE(random.Exhausted());
    EXPECT_EQ(window.SlotIcon[1], 4) << r;
    EXPECT_EQ(window.SlotX[1], 0) << r;
    EXPECT_EQ(window.SlotY[1], 0) << r;
  }
}

// Each side counts as 32767 at most, so the range is 32767 - 33 = 32734 and the last valid
// position 32735. Any position kept then fits the 16-bit fields.
TEST_F(FlightTest, HugeWindowsKeepPositionsInSixteenBits) {
  host.width = 100000;
  host.height = 70000;
  Script({{5, 3}, {32734, 32733}, {12, 0}, {45, 0}, {100, 99}});
  window.MoveSlot(1);
  EXPECT_EQ(window.SlotX[1], 32734);
  EXPECT_EQ(window.SlotY[1], 32733);
  window.MoveSlot(1);  // Y 32782 would not fit 16 bits: the flight ends instead
  EXPECT_EQ(window.SlotIcon[1], -1);
}

// Whatever the generator says, an occupied slot always lies wholly inside the window.
TEST(FlightInvariant, OccupiedSlotsStayInsideEveryWindow) {
  const std::pair<int, int> sizes[] = {{33, 33},  {34, 40},   {50, 33},    {64, 64},
                                       {65, 200}, {640, 480}, {1920, 1080}};
  for (int divisor : {1, 5}) {
    for (auto [w, h] : sizes) {
      FakeHost host;
      host.width = w;
      host.height = h;
      // The seed depends only on size and divisor, so a failing combination keeps its seed from
      // run to run.
      SystemRandom random(static_cast<std::uint64_t>(w * 7919 + h + divisor));
      FakeTicks ticks;
      TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
      window.IconList = testing::SolidIconList(3);
      window.SpeedGear = divisor;
      window.SlotIcon.fill(-1);
      int flights = 0;
      for (int frame = 0; frame < 2000; ++frame) {
        for (std::int16_t slot = 1; slot <= kSlotCount; ++slot) {
          const bool was_empty = window.SlotIcon[slot] == -1;
          window.MoveSlot(slot);
          const auto s = static_cast<std::size_t>(slot);
          // An empty slot keeps stale coordinates, which need not lie inside the window.
          if (window.SlotIcon[s] == -1) continue;
          // Counts launches: the slot was empty before the call and is occupied after it.
          flights += was_empty;
          ASSERT_GE(window.SlotIcon[s], 0);
          ASSERT_LT(window.SlotIcon[s], 3);
          ASSERT_TRUE(window.SlotX[s] >= 0 && window.SlotX[s] <= w - 32 && window.SlotY[s] >= 0 &&
                      window.SlotY[s] <= h - 32)
              << w << "x" << h << " slot " << slot << " at " << window.SlotX[s] << ","
              << window.SlotY[s];
        }
      }
      // Without enough flights the checks above would pass by having nothing to look at.
      EXPECT_GT(flights, 100) << w << "x" << h;
    }
  }
}

// The generator the engine relies on: uniform over 0..n-1, 0 for any n <= 0.
TEST(FlightRandom, SystemRandomKeepsTheRandomContract) {
  SystemRandom random(7);
  // The engine relies on this for windows of exactly 33 pixels and for empty icon lists, where it
  // asks for a range of 0.
  for (std::int32_t n : {0, -1, INT_MIN}) EXPECT_EQ(random.Random(n), 0) << n;
  for (std::int32_t n : {1, 5, 45, 100, 607, INT_MAX}) {
    for (int i = 0; i < 1000; ++i) {
      const std::int32_t v = random.Random(n);
      ASSERT_TRUE(v >= 0 && v < n) << v << " of " << n;
    }
  }
  std::array<int, 5> seen{};
  for (int i = 0; i < 50000; ++i) ++seen[static_cast<std::size_t>(random.Random(5))];
  // Each value is expected 50000 / 5 = 10000 times. The standard deviation is about 89, so 500
  // leaves more than five of them and a fair generator does not fail by chance.
  for (int count : seen) EXPECT_NEAR(count, 10000, 500);
  // Both start from the same seed, so Randomize must move the second one off that sequence. Twenty
  // equal draws out of a million values each would not happen by accident.
  SystemRandom a(1), b(1);
  b.Randomize();
  int same = 0;
  for (int i = 0; i < 20; ++i) same += a.Random(1000000) == b.Random(1000000);
  EXPECT_LT(same, 20);
}

// FormShow overwrites the setting with the divisor: 0 becomes 1, and any other value here,
// negative too, becomes 5. Emptying a slot resets its icon alone. Showing the window draws
// nothing, so the first launches come from later calls.
TEST(FlightShow, ShowEmptiesSlotsAndTurnsSpeedGearIntoTheDivisor) {
  const std::pair<int, int> cases[] = {{0, 1}, {1, 5}, {7, 5}, {-3, 5}};
  for (auto [setting, divisor] : cases) {
    FakeHost host;
    ScriptedRandom random;
    FakeTicks ticks;
    TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
    window.SpeedGear = setting;
    window.SlotIcon.fill(3);
    window.SlotX.fill(5);
    window.FormShow();
    EXPECT_EQ(window.SpeedGear, divisor) << setting;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      EXPECT_EQ(window.SlotIcon[slot], -1);
      EXPECT_EQ(window.SlotX[slot], 5);  // stale, never read
    }
    EXPECT_EQ(random.draws, 0);
  }
}

}  // namespace
}  // namespace hoverkin
