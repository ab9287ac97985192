// The frame loop: timing and pumping, frame counting, and the pictures it presents.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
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

constexpr Pixel kMagenta = 0xFFFF00FFu;

// A host that keeps what the window would show: each Present copies only the dirty rectangles.
// With `reads_late`, it acts as a display that may still read a frame after Present returns: the
// frame must not change before AwaitPresented, and no frame is presented before the previous one
// was awaited.
class ScreenHost : public FakeHost {
 public:
  TBitmap shown;
  std::function<void()> on_present;
  bool reads_late = false;
  const TBitmap* unread = nullptr;  // the frame presented and not yet awaited
  TBitmap as_presented;
  void AwaitPresented() override {
    if (unread) {
      EXPECT_EQ(*unread, as_presented) << "the frame changed before AwaitPresented";
    }
    unread = nullptr;
  }
  void Present(const TBitmap& work, std::span<const TRect> dirty) override {
    if (reads_late) {
      EXPECT_EQ(unread, nullptr) << "a frame presented before the previous one was awaited";
      unread = &work;
      as_presented = work;
    }
    FakeHost::Present(work, dirty);
    if (shown.Width() != work.Width() || shown.Height() != work.Height()) {
      shown.SetSize(work.Width(), work.Height());
      shown.Fill(kMagenta);  // whatever the window held before
    }
    for (const TRect& r : dirty) {
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= work.Width() &&
                  r.Bottom <= work.Height() && !r.Empty())
          << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
      CopyRect(shown, work, r);
    }
    if (on_present) on_present();
  }
};

// Never launches: Random(5) is always 4.
class NoLaunchRandom : public RandomSource {
 public:
  int draws = 0;
  void Randomize() override {}
  std::int32_t Random(std::int32_t n) override {
    ++draws;
    return n == 5 ? 4 : 0;
  }
};

// Counts clock readings; the pump moves the clock on.
class CountingTicks : public TickSource {
 public:
  std::uint32_t now = 0;
  int reads = 0;
  std::uint32_t GetTickCount() override {
    ++reads;
    return now;
  }
};

TBitmap Noise(int w, int h, std::uint64_t seed) {
  SystemRandom random(seed);
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.Set(x, y, kBlack | static_cast<Pixel>(random.Random(1 << 24)));
  }
  return b;
}

// ---- Timing ----

struct TimingFixture {
  ScreenHost host;
  NoLaunchRandom random;
  CountingTicks ticks;
  TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
  TimingFixture() {
    window.SlotIcon.fill(-1);
    // An event comes every 7 ms: a wait returns then, or when its time is up.
    host.on_wait = [this](std::int32_t ms) {
      ticks.now += static_cast<std::uint32_t>(std::min(ms, 7));
      return true;
    };
  }
};

TEST(FrameTiming, WaitSleepsOutWhatIsLeftOfSpeed) {
  struct Case {
    std::uint32_t start;
    std::int32_t speed;
    std::int32_t
        drawing_ms;  // how long drawing and presenting take (negative: the clock steps back)
    std::vector<std::int32_t> waits;
  };
  const Case cases[] = {
      {1000, 20, 0, {20, 13, 6}},
      {0xFFFFFFF0u, 20, 0, {20, 13, 6}},       // a wrap mid-frame still waits 20 ms
      {0xFFFFFFF0u, 60, 32, {28, 21, 14, 7}},  // drawing counts against the period
      {0x7FFFFFF0u, 10, 0, {10, 3}},
      {0, 5, 5, {}},  // drawing took the whole period: no wait at all
      {0, 100, 150, {}},
      {0, 100, 99, {1}},
      {0, 0, 0, {}},
      {123, -5, 0, {}},
      {0xFFFFFFFFu, INT_MIN, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "start " << c.start << " speed " << c.speed << " drawing " << c.drawing_ms);
    TimingFixture f;
    f.window.WorkBitmap = std::make_unique<TBitmap>(8, 8);
    f.ticks.now = c.start;
    f.window.Speed = c.speed;
    f.host.on_present = [&] { f.ticks.now += static_cast<std::uint32_t>(c.drawing_ms); };
    bool done = true;
    f.window.AppIdle(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(f.host.waits, c.waits);
    EXPECT_EQ(f.host.presents.size(), 1u);
    if (c.speed > 0) {
      EXPECT_EQ(f.ticks.now - c.start, static_cast<std::uint32_t>(std::max(c.speed, c.drawing_ms)));
    }
    EXPECT_EQ(f.window.FrameCount, 1);
    EXPECT_FALSE(f.window.InFrame());
  }
}

// A clock read as before the frame's start must not overflow the time left; a wait that says the
// program is ending ends the frame at once, and the frame still counts.
TEST(FrameTiming, OddClocksAndAnEndingProgram) {
  TimingFixture f;
  f.window.Speed = INT_MAX;
  f.ticks.now = 0x100;
  f.window.WorkBitmap = std::make_unique<TBitmap>(8, 8);
  f.host.on_present = [&] { f.ticks.now -= 0x20; };
  f.host.on_wait = [&](std::int32_t) { return false; };
  bool done = true;
  f.window.AppIdle(done);
  EXPECT_EQ(f.host.waits, std::vector<std::int32_t>{INT_MAX});
  EXPECT_EQ(f.window.FrameCount, 1);
  EXPECT_FALSE(done);
  EXPECT_FALSE(f.window.InFrame());
}

TEST(FrameTiming, FrameCountStopsAtTen) {
  TimingFixture f;
  bool done = true;
  for (int frame = 1; frame <= 12; ++frame) {
    f.window.AppIdle(done);
    EXPECT_FALSE(done);
    if (frame == 3) {
      EXPECT_EQ(f.window.FrameCount, 3);
    }
  }
  EXPECT_EQ(f.window.FrameCount, 10);
}

TEST(FrameTiming, CloseDuringTheWaitFinishesThatFrame) {
  TimingFixture f;
  f.window.Speed = 50;
  f.window.StopOnKey = true;
  f.window.StopOnMouseMove = true;
  int closed_in_frame = 0;
  bool in_frame_while_waiting = true;
  f.host.on_wait = [&](std::int32_t) {
    ++f.ticks.now;
    in_frame_while_waiting = in_frame_while_waiting && f.window.InFrame();
    f.window.FormMouseMove();  // the tenth frame is not complete while it waits
    if (f.window.FrameCount == 9 && f.host.close_calls == 0) {
      f.window.FormKeyDown();
      closed_in_frame = f.window.FrameCount + 1;
    }
    return true;
  };
  bool done = true;
  for (int frame = 0; frame < 10; ++frame) f.window.AppIdle(done);
  EXPECT_EQ(f.host.close_calls, 1);
  EXPECT_EQ(f.host.waits.size(), 10u * 50u);  // the closing frame still waited out its period
  EXPECT_TRUE(in_frame_while_waiting);
  EXPECT_EQ(f.window.FrameCount, 10);
  EXPECT_FALSE(done);
  EXPECT_EQ(closed_in_frame, 10);
  f.window.FormMouseMove();
  EXPECT_EQ(f.host.close_calls, 2);
}

// ---- Pictures ----

class FramePixels : public ::testing::Test {
 protected:
  static constexpr Pixel kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBack = 0xFF202020u;
  FramePixels() {
    window.IconList = std::make_unique<TImageList>();
    window.IconList->AddIcon(testing::SolidIcon(kRed));
    window.IconList->AddIcon(testing::SolidIcon(kGreen));
    window.BackBitmap = std::make_unique<TBitmap>(640, 480);
    window.BackBitmap->Fill(kBack);
    window.WorkBitmap = std::make_unique<TBitmap>(*window.BackBitmap);
    window.SlotIcon.fill(-1);
    window.SpeedGear = 1;
  }
  void Frame() {
    bool done = true;
    window.AppIdle(done);
    ASSERT_TRUE(random.Exhausted());
    ASSERT_EQ(host.shown, *window.WorkBitmap);
  }
  void Idle(int slots) {
    for (int i = 0; i < slots; ++i) random.Expect(5, 4);
  }
  Pixel At(int x, int y) const { return window.WorkBitmap->At(x, y); }

  ScreenHost host;
  ScriptedRandom random;
  FakeTicks ticks;
  TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
};

TEST_F(FramePixels, HigherSlotLiesOnTop) {
  for (auto [x, icon] : {std::pair{100, 0}, std::pair{110, 1}}) {
    random.Expect(5, 0);
    random.Expect(607, x);
    random.Expect(2, icon);
    random.Expect(100, 50);
    random.Expect(45, 0);
  }
  Idle(8);
  Frame();
  EXPECT_EQ(At(100, 0), kRed);
  EXPECT_EQ(At(109, 31), kRed);
  EXPECT_EQ(At(110, 0), kGreen);
  EXPECT_EQ(At(131, 31), kGreen);
  EXPECT_EQ(At(141, 31), kGreen);
  EXPECT_EQ(At(142, 0), kBack);
  EXPECT_EQ(At(100, 32), kBack);
}

TEST_F(FramePixels, WithoutTrailsOnlyTheCurrentPictureStays) {
  for (int footmark : {0, 1}) {
    SCOPED_TRACE(footmark);
    window.Footmark = footmark;
    window.WorkBitmap = std::make_unique<TBitmap>(*window.BackBitmap);
    window.SlotIcon.fill(-1);
    // Slot 1 from the top at X = 0 with the widest step left: drawn once at (0, 0).
    random.Expect(5, 0);
    random.Expect(607, 0);
    random.Expect(2, 0);
    random.Expect(100, 0);
    random.Expect(45, 10);
    // Slot 2 from the left at Y = 100, 5 pixels a frame to the right.
    random.Expect(5, 2);
    random.Expect(447, 100);
    random.Expect(2, 1);
    random.Expect(45, 0);
    random.Expect(100, 50);
    Idle(8);
    Frame();
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(0, 100), kGreen);

    Idle(8);  // slot 1 ends its flight without moving and is not launched again this frame
    Frame();
    EXPECT_EQ(window.SlotIcon[1], -1);
    EXPECT_EQ(window.SlotX[1], 0);
    EXPECT_EQ(window.SlotY[1], 0);
    EXPECT_EQ(window.SlotX[2], 5);
    EXPECT_EQ(At(0, 0), footmark ? kRed : kBack);
    EXPECT_EQ(At(4, 131), footmark ? kGreen : kBack);
    EXPECT_EQ(At(5, 100), kGreen);
    EXPECT_EQ(At(36, 131), kGreen);
    EXPECT_EQ(At(37, 100), kBack);
  }
}

// The presented picture equals a whole-buffer restore and present per frame, over many random
// frames, with window sizes that match, exceed and undercut the bitmaps.
TEST(FrameReference, DirtyRectanglesGiveTheWholeBufferPicture) {
  struct Case {
    int footmark, back_w, back_h;  // footmark -1: trails on and off by turns
  };
  const Case cases[] = {{0, 160, 120}, {1, 160, 120}, {0, 100, 80}, {2, 130, 140}, {-1, 160, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "Footmark " << c.footmark << " backdrop " << c.back_w << "x" << c.back_h);
    ScreenHost host;
    host.reads_late = true;
    SystemRandom random(0x5eed + static_cast<std::uint64_t>(c.back_w));
    FakeTicks ticks;
    TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
    window.Footmark = c.footmark;
    window.IconList = std::make_unique<TImageList>();
    std::vector<TIcon> icons;
    // Icons with margins that draw nothing too: only what an icon changes is restored.
    for (int i = 0; i < 6; ++i) {
      icons.push_back(i % 2 ? testing::FramedIcon(i) : testing::PatternIcon(i));
      window.IconList->AddIcon(icons.back());
    }
    window.BackBitmap = std::make_unique<TBitmap>(Noise(c.back_w, c.back_h, 1));
    window.WorkBitmap = std::make_unique<TBitmap>(Noise(160, 120, 2));  // not yet the backdrop
    window.SlotIcon.fill(-1);
    TBitmap expected = *window.WorkBitmap;

    for (int frame = 0; frame < 400; ++frame) {
      window.SpeedGear = frame < 200 ? 1 : 5;
      if (c.footmark < 0) window.Footmark = frame / 50 % 2;
      host.width = frame < 150 ? 160 : frame < 300 ? 220 : 90;
      host.height = frame < 150 ? 120 : frame < 300 ? 170 : 60;
      const std::size_t presents_before = host.presents.size();
      bool done = true;
      window.AppIdle(done);

      if (window.Footmark == 0) Draw(expected, 0, 0, *window.BackBitmap);
      for (int s = 1; s <= kSlotCount; ++s) {
        if (window.SlotIcon[s] < 0) continue;
        DrawIcon(expected, window.SlotX[s], window.SlotY[s],
                 icons[static_cast<std::size_t>(window.SlotIcon[s])]);
      }
      ASSERT_EQ(*window.WorkBitmap, expected) << "frame " << frame;
      ASSERT_EQ(host.shown, expected) << "frame " << frame;
      ASSERT_EQ(host.presents.size(), presents_before + 1);
      if (frame > 0) {
        long area = 0;
        for (const TRect& r : host.presents.back()) area += long{r.Width()} * r.Height();
        ASSERT_LE(host.presents.back().size(), 20u);
        ASSERT_LE(area, 20 * 32 * 32) << "frame " << frame;
      }
    }
  }
}

// A window showing buffers by turns: the frame buffer is drawn straight into the buffer each
// frame names in `turns` ('A'.., '-' for none free: the frame draws nothing), over and over. Fresh
// buffers hold noise, as reused memory does.
class TurnsHost : public ScreenHost {
 public:
  std::string turns;
  int switches = 0, skips = 0;
  std::vector<int> ages;  // what each switch answered

  int SwitchFrameBuffer(TBitmap& work, bool keep) override {
    const char turn = turns[static_cast<std::size_t>(switches++) % turns.size()];
    if (turn == '-') {
      ++skips;
      return -1;
    }
    const std::size_t i = static_cast<std::size_t>(turn - 'A');
    if (buffers_.size() <= i) buffers_.resize(i + 1);
    Buffer& next = buffers_[i];
    if (next.pixels.Width() != work.Width() || next.pixels.Height() != work.Height()) {
      next = {Noise(work.Width(), work.Height(), 7 + i), 0};
    }
    ++frame_;
    int age = next.drawn_in ? frame_ - next.drawn_in : 0;
    if (keep && work.Bits() != next.pixels.Bits()) {
      std::copy_n(work.Bits(), std::size_t{static_cast<std::size_t>(work.Width())} * work.Height(),
                  next.pixels.Bits());
      age = 1;
    }
    next.drawn_in = frame_;
    work.ReplaceStore(std::make_unique<View>(next.pixels.Bits()));
    ages.push_back(age);
    return age;
  }

 private:
  struct View final : PixelStore {
    explicit View(Pixel* p) : pixels(p) {}
    Pixel* Pixels() override { return pixels; }
    Pixel* pixels;
  };
  struct Buffer {
    TBitmap pixels;
    int drawn_in = 0;  // the frame last drawn into it, 0 for none
  };
  std::vector<Buffer> buffers_;
  int frame_ = 0;
};

// Drawn into buffers by turns, each frame shows the picture one buffer drawn every frame gives,
// whole in the buffer as well as where it was presented, and presents no more than one buffer
// does: whatever the buffers' ages, with and without trails.
TEST(FrameReference, BuffersByTurnsGiveTheOneBufferPicture) {
  struct Case {
    const char* turns;
    int footmark;  // -1: trails on and off by turns
    int back_w = 160, back_h = 120;
  };
  const Case cases[] = {
      {"AB", 0},
      {"AB", 1},
      {"AB", -1},
      {"ABC", 0},
      {"ABABBBBBBCACB", 0},  // ages from 1 to beyond what the frame loop keeps
      {"ABCBBBBBBCACA", -1},
      {"AB-AB--", 0},        // no buffer free now and then
      {"AB", 0, 100, 80},    // a backdrop smaller than the frame buffer
      {"AB", -1, 130, 140},  // and one larger
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "turns " << c.turns << " Footmark " << c.footmark
                                      << " backdrop " << c.back_w << "x" << c.back_h);
    struct Run {
      explicit Run(ScreenHost& h) : host(h) {}
      ScreenHost& host;
      SystemRandom random{0x7u};
      FakeTicks ticks;
      TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
    };
    ScreenHost one_host;
    TurnsHost turns_host;
    turns_host.turns = c.turns;
    turns_host.reads_late = true;
    Run one(one_host), turns(turns_host);
    for (Run* run : {&one, &turns}) {
      run->host.width = 160;
      run->host.height = 120;
      run->window.IconList = std::make_unique<TImageList>();
      for (int i = 0; i < 6; ++i) {
        run->window.IconList->AddIcon(i % 2 ? testing::FramedIcon(i) : testing::PatternIcon(i));
      }
      run->window.BackBitmap = std::make_unique<TBitmap>(Noise(c.back_w, c.back_h, 1));
      run->window.WorkBitmap = std::make_unique<TBitmap>(Noise(160, 120, 2));
      run->window.SlotIcon.fill(-1);
    }
    for (int frame = 0; frame < 300; ++frame) {
      const std::size_t presents_before = turns_host.presents.size();
      const int skips_before = turns_host.skips;
      for (Run* run : {&one, &turns}) {
        run->window.SpeedGear = frame < 150 ? 1 : 5;
        run->window.Footmark = c.footmark < 0 ? frame / 20 % 2 : c.footmark;
        bool done = true;
        run->window.AppIdle(done);
      }
      if (turns_host.skips != skips_before) {
        ASSERT_EQ(turns_host.presents.size(), presents_before) << "frame " << frame;
        continue;
      }
      ASSERT_EQ(*turns.window.WorkBitmap, *one.window.WorkBitmap) << "frame " << frame;
      ASSERT_EQ(turns_host.shown, one_host.shown) << "frame " << frame;
      ASSERT_EQ(turns_host.presents.size(), presents_before + 1);
      if (frame > 0 && presents_before > 0) {
        long area = 0;
        for (const TRect& r : turns_host.presents.back()) area += long{r.Width()} * r.Height();
        ASSERT_LE(area, 20 * 32 * 32) << "frame " << frame;
      }
    }
    // Restoring frames drew into buffers older than the last frame's; trails, and a backdrop that
    // does not cover the buffer, had the last picture carried over instead.
    const bool restores_all = c.footmark != 1 && c.back_w == 160 && c.back_h == 120;
    EXPECT_EQ(std::ranges::any_of(turns_host.ages, [](int age) { return age > 1; }), restores_all);
  }
}

// A bitmap replaced or rewritten outside the frame is restored from and presented whole, however
// it was replaced: also in the same object, at the same size, where only its pixels differ.
TEST(FrameReference, ReplacedBitmapsArePresentedWhole) {
  struct Case {
    const char* name;
    std::function<void(TDesktopWindow&)> change;
    bool whole;
  };
  const Case cases[] = {
      {"nothing", [](TDesktopWindow&) {}, false},
      {"new backdrop object",
       [](TDesktopWindow& w) { w.BackBitmap = std::make_unique<TBitmap>(Noise(64, 48, 4)); }, true},
      {"backdrop assigned in place", [](TDesktopWindow& w) { *w.BackBitmap = Noise(64, 48, 4); },
       true},
      {"backdrop freed, a new one made",
       [](TDesktopWindow& w) {
         w.BackBitmap.reset();
         w.BackBitmap = std::make_unique<TBitmap>(Noise(64, 48, 4));
       },
       true},
      {"backdrop rewritten through its bits",
       [](TDesktopWindow& w) {
         const TBitmap noise = Noise(64, 48, 4);
         std::copy_n(noise.Bits(), 64 * 48, w.BackBitmap->Bits());
         w.BackBitmap->Changed();
       },
       true},
      {"frame buffer resized", [](TDesktopWindow& w) { w.WorkBitmap->SetSize(80, 60); }, true},
      {"frame buffer assigned in place",
       [](TDesktopWindow& w) { *w.WorkBitmap = Noise(64, 48, 6); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHost host;
    NoLaunchRandom random;
    FakeTicks ticks;
    TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
    window.SlotIcon.fill(-1);
    window.BackBitmap = std::make_unique<TBitmap>(Noise(64, 48, 3));
    window.WorkBitmap = std::make_unique<TBitmap>(64, 48);
    bool done = true;
    window.AppIdle(done);
    EXPECT_EQ(host.shown, *window.BackBitmap);
    c.change(window);
    window.AppIdle(done);
    const TBitmap& work = *window.WorkBitmap;
    const TBitmap& back = *window.BackBitmap;
    for (int y = 0; y < back.Height(); ++y) {
      ASSERT_TRUE(std::equal(back.Row(y), back.Row(y) + back.Width(), work.Row(y))) << "row " << y;
    }
    EXPECT_EQ(host.shown, work);
    if (c.whole) {
      ASSERT_EQ(host.presents.back().size(), 1u);
      EXPECT_EQ(host.presents.back()[0], (TRect{0, 0, work.Width(), work.Height()}));
    } else {
      EXPECT_TRUE(host.presents.back().empty());
    }
  }
}

// ---- What a show handler cut short can leave behind ----

TEST(FrameGuards, MissingObjectsAndOddSizesDrawNothingFromNothing) {
  struct Case {
    const char* name;
    std::function<void(TDesktopWindow&, ScreenHost&)> change;
    bool presents;
  };
  const Case cases[] = {
      {"no frame buffer", [](TDesktopWindow& w, ScreenHost&) { w.WorkBitmap.reset(); }, false},
      {"no backdrop", [](TDesktopWindow& w, ScreenHost&) { w.BackBitmap.reset(); }, true},
      {"no icon list", [](TDesktopWindow& w, ScreenHost&) { w.IconList.reset(); }, true},
      {"nothing",
       [](TDesktopWindow& w, ScreenHost&) {
         w.WorkBitmap.reset();
         w.BackBitmap.reset();
         w.IconList.reset();
       },
       false},
      {"divisor never set", [](TDesktopWindow& w, ScreenHost&) { w.SpeedGear = 0; }, true},
      {"empty icon list",
       [](TDesktopWindow& w, ScreenHost&) { w.IconList = std::make_unique<TImageList>(); }, true},
      {"20 x 20 window",
       [](TDesktopWindow& w, ScreenHost& h) {
         h.width = h.height = 20;
         w.BackBitmap->SetSize(20, 20);
         w.WorkBitmap->SetSize(20, 20);
       },
       true},
      {"empty bitmaps",
       [](TDesktopWindow& w, ScreenHost&) {
         w.BackBitmap->SetSize(0, 0);
         w.WorkBitmap->SetSize(0, 0);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHost host;
    SystemRandom random(99);
    FakeTicks ticks;
    TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
    window.IconList = testing::SolidIconList(10);
    window.BackBitmap = std::make_unique<TBitmap>(Noise(640, 480, 5));
    window.WorkBitmap = std::make_unique<TBitmap>(*window.BackBitmap);
    window.SlotIcon.fill(-1);
    window.SpeedGear = 5;
    c.change(window, host);
    bool done = true;
    for (int frame = 0; frame < 30; ++frame) {
      window.AppIdle(done);
      if (window.WorkBitmap) {
        ASSERT_EQ(host.shown, *window.WorkBitmap);
      }
      if (!window.IconList || window.IconList->Count() == 0 || host.width < 33) {
        if (window.WorkBitmap && window.BackBitmap) {
          ASSERT_EQ(*window.WorkBitmap, *window.BackBitmap);
        }
      }
    }
    EXPECT_EQ(window.FrameCount, 10);
    EXPECT_EQ(host.presents.size(), c.presents ? 30u : 0u);
  }
}

TEST(FrameGuards, TinyWindowDrawsNoRandomNumbers) {
  ScreenHost host;
  host.width = 32;
  host.height = 200;
  ScriptedRandom random;
  FakeTicks ticks;
  TDesktopWindow window{host, random, ticks, "", RunMode::FullScreen};
  window.IconList = testing::SolidIconList(10);
  window.SlotIcon.fill(-1);
  bool done = true;
  for (int frame = 0; frame < 5; ++frame) window.AppIdle(done);
  EXPECT_EQ(random.draws, 0);
  EXPECT_EQ(window.FrameCount, 5);
}

}  // namespace
}  // namespace hoverkin
