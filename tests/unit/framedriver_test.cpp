// The rules of a run's end, the same on every display system: which input ends which kind of run,
// that a close ends the run after the frame in progress, and that it cuts that frame's wait short
// whatever Speed says.
#include "framedriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "desktop.h"
#include "fake_host.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;
using testing::ScriptedRandom;
using testing::TempFolder;

// A host as every edge is: its Close is the driver's, and its Wait hands over the events scripted
// for the frame in progress while the clock runs, and returns false once the run is closing.
class EdgeHost : public FakeHost {
 public:
  FrameDriver* driver = nullptr;
  FakeTicks* ticks = nullptr;
  int frame = 0;         // frames started so far, minus one
  int event_frame = -1;  // the frame in whose wait `event` comes
  std::function<void(FrameDriver&)> event;
  std::int64_t waited_in_event_frame = 0;

  void Close() override {
    ++close_calls;
    driver->Close();
  }
  bool Wait(std::int32_t ms) override {
    waits.push_back(ms);
    if (frame == event_frame && event) {
      auto e = std::move(event);
      event = nullptr;
      e(*driver);
    }
    if (driver->Closing()) return false;
    ticks->now += static_cast<std::uint32_t>(ms);
    if (frame == event_frame) waited_in_event_frame += ms;
    return true;
  }
};

void Key(FrameDriver& d) {
  d.KeyPressed();
}
void Move(FrameDriver& d) {
  d.PointerMoved();
}
void ClickInside(FrameDriver& d) {
  d.ButtonPressed(1);
  d.ButtonReleased(1, true);
}
void ClickOutside(FrameDriver& d) {
  d.ButtonPressed(1);
  d.ButtonReleased(1, false);
}
void RightClick(FrameDriver& d) {
  d.ButtonPressed(3);
  d.ButtonReleased(3, true);
}
void ReleaseOnly(FrameDriver& d) {
  d.ButtonReleased(1, true);
}  // pressed before the run
void Terminate(FrameDriver& d) {
  d.Close();
}  // a signal, the host gone

TEST(FrameDriver, WhichInputEndsWhichRun) {
  constexpr int kCap = 14;  // frames a run that nothing ends is given here
  struct Case {
    const char* what;
    RunMode mode;
    const char* stops;  // the settings file's StopOnKey, StopOnMouseMove, StopOnMouseClick
    std::int32_t speed;
    int event_frame;
    void (*event)(FrameDriver&);
    int frames;  // frames run in all
  };
  const Case cases[] = {
      {"key", RunMode::FullScreen, "1 1 1", 20, 2, Key, 3},
      {"key, StopOnKey off", RunMode::FullScreen, "0 1 1", 20, 2, Key, kCap},
      {"move in the first ten frames", RunMode::FullScreen, "1 1 1", 20, 3, Move, kCap},
      {"move after ten frames", RunMode::FullScreen, "1 1 1", 20, 10, Move, 11},
      {"move, StopOnMouseMove off", RunMode::FullScreen, "1 0 1", 20, 11, Move, kCap},
      {"left click", RunMode::FullScreen, "1 1 1", 20, 4, ClickInside, 5},
      {"left click released outside", RunMode::FullScreen, "1 1 1", 20, 4, ClickOutside, kCap},
      {"right click", RunMode::FullScreen, "1 1 1", 20, 4, RightClick, kCap},
      {"a release without its press", RunMode::FullScreen, "1 1 1", 20, 4, ReleaseOnly, kCap},
      {"click, StopOnMouseClick off", RunMode::FullScreen, "1 1 0", 20, 4, ClickInside, kCap},
      {"key in a preview", RunMode::Preview, "1 1 1", 20, 2, Key, kCap},
      {"click in a preview", RunMode::Preview, "1 1 1", 20, 2, ClickInside, kCap},
      {"move in a daemon's window", RunMode::Embedded, "1 1 1", 20, 12, Move, kCap},
      {"terminate in a preview", RunMode::Preview, "1 1 1", 20, 5, Terminate, 6},
      {"terminate in a daemon's window", RunMode::Embedded, "1 1 1", 20, 0, Terminate, 1},
      // However long a frame is to last, input ends it at once.
      {"key in a 10-minute frame", RunMode::FullScreen, "1 1 1", 600000, 1, Key, 2},
      {"key in the longest frame", RunMode::FullScreen, "1 1 1", 2147483647, 0, Key, 1},
      {"terminate in the longest frame", RunMode::Embedded, "0 0 0", 2147483647, 0, Terminate, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    int key = 0, move = 0, click = 0;
    std::sscanf(c.stops, "%d %d %d", &key, &move, &click);
    std::ofstream(dir / "Hoverkin.INI")
        << "[Hoverkin]\nSpeed=" << c.speed << "\nStopOnKey=" << key << "\nStopOnMouseMove=" << move
        << "\nStopOnMouseClick=" << click << "\n";
    EdgeHost host;
    host.width = host.height = host.screen_width = host.screen_height = 16;  // no room to fly
    ScriptedRandom random;
    FakeTicks ticks;
    TDesktopWindow form(host, random, ticks, dir / "Hoverkin.INI", c.mode);
    FrameDriver driver(form, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
    host.driver = &driver;
    host.ticks = &ticks;
    host.event_frame = c.event_frame;
    host.event = c.event;
    form.FormCreate();
    ASSERT_EQ(form.Speed, c.speed);
    int frames = 0;
    while (frames < kCap) {
      host.frame = frames;
      ++frames;
      if (!driver.RunFrame()) break;
    }
    EXPECT_EQ(frames, c.frames);
    const bool ended = c.frames < kCap;
    EXPECT_EQ(driver.Closing(), ended);
    if (ended) {
      // The closing frame waited no longer once the input came.
      EXPECT_EQ(host.waited_in_event_frame, 0);
      // Nothing starts after a close.
      EXPECT_FALSE(driver.RunFrame());
      driver.DrawFrame();
      EXPECT_FALSE(driver.InFrame());
      EXPECT_EQ(driver.TimeLeft(), 0);
    }
  }
}

// Several forms on one loop (one per output): the same frame in steps, and a close that stops
// every step.
TEST(FrameDriver, SteppedFramesKeepTheirPeriodAndStopOnClose) {
  TempFolder dir;
  std::ofstream(dir / "Hoverkin.INI") << "[Hoverkin]\nSpeed=40\n";
  EdgeHost host;
  host.width = host.height = host.screen_width = host.screen_height = 16;
  ScriptedRandom random;
  FakeTicks ticks;
  TDesktopWindow form(host, random, ticks, dir / "Hoverkin.INI", RunMode::FullScreen);
  FrameDriver driver(form, nullptr);
  host.driver = &driver;
  host.ticks = &ticks;
  form.FormCreate();

  driver.DrawFrame();
  EXPECT_TRUE(driver.InFrame());
  EXPECT_EQ(driver.TimeLeft(), 40);
  ticks.now += 30;
  EXPECT_EQ(driver.TimeLeft(), 10);
  driver.DrawFrame();  // not again before the frame is finished: the same frame goes on
  EXPECT_EQ(driver.TimeLeft(), 10);
  ticks.now += 10;
  EXPECT_LE(driver.TimeLeft(), 0);
  driver.FinishFrame();
  EXPECT_FALSE(driver.InFrame());
  EXPECT_EQ(form.FrameCount, 1);

  driver.DrawFrame();
  driver.KeyPressed();  // StopOnKey is on by default
  EXPECT_TRUE(driver.Closing());
  EXPECT_EQ(driver.TimeLeft(), 0);  // the rest of the period is not waited out
  driver.FinishFrame();
  driver.DrawFrame();
  EXPECT_FALSE(driver.InFrame());
  EXPECT_EQ(host.waits.size(), 0u);  // stepping never waits in the host
}

}  // namespace
}  // namespace hoverkin
