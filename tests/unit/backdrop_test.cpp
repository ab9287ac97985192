// The backdrop as FormShow leaves it: the captured screen in the look BackState chooses, and the
// frame buffer as a copy of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "desktop.h"
#include "fake_host.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;
using testing::ScriptedRandom;

// Counts the captures and remembers their rectangles.
class CapturingHost : public FakeHost {
 public:
  std::vector<std::array<int, 4>> captures;
  void CaptureScreen(int x, int y, TBitmap& into) override {
    captures.push_back({x, y, into.Width(), into.Height()});
    FakeHost::CaptureScreen(x, y, into);
  }
};

// Every component set and none all ones, so AND, NOT and black are all visible.
Pixel ScreenPixel(int x, int y) {
  return kBlack | static_cast<Pixel>(0x40 + x % 0x80) << 16 |
         static_cast<Pixel>(0x40 + y % 0x80) << 8 | 0x99u;
}

class Backdrop : public ::testing::Test {
 protected:
  void SetScreen(int w, int h) {
    host.screen_width = host.width = w;
    host.screen_height = host.height = h;
    host.screen.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) host.screen.Set(x, y, ScreenPixel(x, y));
    }
  }

  // FormCreate with no settings file, then the BackState under test, then FormShow, on `on`.
  std::unique_ptr<TDesktopWindow> ShowOn(DesktopHost& on, std::int32_t back_state) {
    auto form = std::make_unique<TDesktopWindow>(
        on, random, ticks, ::testing::TempDir() + "/no-such-dir/Hoverkin.INI", RunMode::FullScreen);
    form->FormCreate();
    form->BackState = back_state;
    form->FormShow();
    return form;
  }
  TDesktopWindow& Show(std::int32_t back_state) {
    window = ShowOn(host, back_state);
    return *window;
  }
  // Another host of the test's own kind, given the screen SetScreen made.
  void ShareScreen(CapturingHost& other) const {
    other.screen_width = other.width = host.width;
    other.screen_height = other.height = host.height;
    other.screen = host.screen;
  }

  CapturingHost host;
  ScriptedRandom random;
  FakeTicks ticks;
  std::unique_ptr<TDesktopWindow> window;
};

TEST_F(Backdrop, EachBackStateGivesItsLook) {
  constexpr int W = 40, H = 30;
  auto ring = [](int x, int y) { return x == 0 || y == 0 || x == W - 1 || y == H - 1; };
  auto negative = [](Pixel p) { return ~p | kBlack; };
  struct Case {
    std::int32_t back_state;
    bool captures;
    std::function<Pixel(int, int)> want;
  };
  const Case cases[] = {
      {0, true, [](int x, int y) { return ScreenPixel(x, y); }},
      {1, true,
       [&](int x, int y) { return ring(x, y) || (x + y) % 2 == 0 ? kBlack : ScreenPixel(x, y); }},
      {2, true,
       [&](int x, int y) {
         return !ring(x, y) && x % 2 == 1 && y % 2 == 1 ? ScreenPixel(x, y) : kBlack;
       }},
      {3, false, [](int, int) { return kBlack; }},  // nothing of the screen is left to copy
      {4, true, [&](int x, int y) { return negative(ScreenPixel(x, y)); }},
      {5, false, [](int, int) { return kWhite; }},
      {-1, false, [](int, int) { return kWhite; }},
      {INT_MIN, false, [](int, int) { return kWhite; }},
      {INT_MAX, false, [](int, int) { return kWhite; }},
  };
  for (const auto& c : cases) {
    SetScreen(W, H);
    host.captures.clear();
    const TDesktopWindow& w = Show(c.back_state);
    ASSERT_TRUE(w.BackBitmap && w.WorkBitmap);
    ASSERT_EQ(w.BackBitmap->Width(), W);
    ASSERT_EQ(w.BackBitmap->Height(), H);
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (w.BackBitmap->At(x, y) != c.want(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << "BackState " << c.back_state << " pixel " << x << "," << y << ": "
                        << std::hex << w.BackBitmap->At(x, y) << " want " << c.want(x, y);
        }
      }
    }
    EXPECT_EQ(*w.WorkBitmap, *w.BackBitmap) << "BackState " << c.back_state;
    EXPECT_NE(w.WorkBitmap.get(), w.BackBitmap.get());
    EXPECT_EQ(host.captures.size(), c.captures ? 1u : 0u) << "BackState " << c.back_state;
  }
}

TEST_F(Backdrop, DimmedLooksAtTheNamedPixels) {
  SetScreen(40, 30);
  {
    const TBitmap& b = *Show(1).BackBitmap;
    EXPECT_EQ(b.At(0, 0), kBlack);
    EXPECT_EQ(b.At(1, 2), ScreenPixel(1, 2));
    EXPECT_EQ(b.At(9, 10), ScreenPixel(9, 10)) << "the pattern repeats every 8 pixels";
    EXPECT_EQ(b.At(2, 2), kBlack);
    // The pen ring is black even where x + y is odd.
    EXPECT_EQ(b.At(1, 0), kBlack);
    EXPECT_EQ(b.At(0, 1), kBlack);
    EXPECT_EQ(b.At(39, 2), kBlack);
    EXPECT_EQ(b.At(2, 29), kBlack);
  }
  {
    const TBitmap& b = *Show(2).BackBitmap;
    EXPECT_EQ(b.At(1, 1), ScreenPixel(1, 1));
    EXPECT_EQ(b.At(9, 9), ScreenPixel(9, 9));
    EXPECT_EQ(b.At(2, 1), kBlack);
    EXPECT_EQ(b.At(1, 2), kBlack);
    EXPECT_EQ(b.At(2, 2), kBlack);
    EXPECT_EQ(b.At(39, 1), kBlack) << "ring, though x and y are odd";
    EXPECT_EQ(b.At(1, 29), kBlack);
  }
  {
    const TBitmap& b = *Show(0).BackBitmap;
    EXPECT_EQ(b.At(0, 0), ScreenPixel(0, 0)) << "no ring without a pattern";
    EXPECT_EQ(b.At(39, 29), ScreenPixel(39, 29));
  }
}

TEST_F(Backdrop, ScreenSizedBitmapsCapturedFromTheScreenOrigin) {
  SetScreen(800, 600);
  const TDesktopWindow& w = Show(1);
  EXPECT_EQ(w.BackBitmap->Width(), 800);
  EXPECT_EQ(w.BackBitmap->Height(), 600);
  EXPECT_EQ(w.WorkBitmap->Width(), 800);
  EXPECT_EQ(w.WorkBitmap->Height(), 600);
  EXPECT_EQ(*w.WorkBitmap, *w.BackBitmap);
  ASSERT_EQ(host.captures.size(), 1u);
  EXPECT_EQ(host.captures[0], (std::array<int, 4>{0, 0, 800, 600}));
  EXPECT_EQ(host.frame_buffers, 1);
}

// The host's frame buffer is where the screen is captured: one buffer made, captured into once.
TEST_F(Backdrop, CaptureGoesIntoTheHostsFrameBuffer) {
  struct TargetHost : CapturingHost {
    const TBitmap* made = nullptr;
    const TBitmap* captured_into = nullptr;
    std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) override {
      auto b = FakeHost::NewFrameBuffer(w, h);
      made = b.get();
      return b;
    }
    void CaptureScreen(int x, int y, TBitmap& into) override {
      captured_into = &into;
      CapturingHost::CaptureScreen(x, y, into);
    }
  };
  TargetHost target;
  target.screen_width = target.width = 16;
  target.screen_height = target.height = 8;
  target.screen.SetSize(16, 8);
  target.screen.Fill(0xFF123456u);
  const auto w = ShowOn(target, 0);
  EXPECT_EQ(target.captured_into, target.made);
  EXPECT_EQ(target.made, w->WorkBitmap.get());
  EXPECT_EQ(w->WorkBitmap->At(3, 3), 0xFF123456u);
  EXPECT_EQ(*w->WorkBitmap, *w->BackBitmap);
}

// A frame buffer in a store of the platform's is read and written through the store, whole and
// once, in pieces of a few rows: the picture is the one a heap buffer gets, also across the
// pieces' edges and on the outermost rows.
TEST_F(Backdrop, AFrameBufferInAStoreIsMadeThroughTheStore) {
  struct CountingStore : PixelStore {
    std::vector<Pixel> pixels;
    std::size_t read = 0, written = 0;
    explicit CountingStore(std::size_t n) : pixels(n, 0x00C0FFEEu) {}
    Pixel* Pixels() override { return pixels.data(); }
    void Read(std::size_t at, Pixel* out, std::size_t count) override {
      read += count;
      PixelStore::Read(at, out, count);
    }
    void Write(std::size_t at, const Pixel* in, std::size_t count) override {
      written += count;
      PixelStore::Write(at, in, count);
    }
  };
  struct StoreHost : CapturingHost {
    CountingStore* store = nullptr;
    std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) override {
      auto owned = std::make_unique<CountingStore>(static_cast<std::size_t>(w) * h);
      store = owned.get();
      return std::make_unique<TBitmap>(w, h, std::move(owned));
    }
  };
  constexpr int W = 1000, H = 75;  // 32 rows a piece: three pieces, the last one short
  for (const std::int32_t back_state : {1, 3}) {
    SetScreen(W, H);
    const TBitmap heap_picture = *Show(back_state).WorkBitmap;
    StoreHost store_host;
    ShareScreen(store_host);
    const auto w = ShowOn(store_host, back_state);
    ASSERT_NE(store_host.store, nullptr);
    EXPECT_EQ(*w->WorkBitmap, heap_picture) << "BackState " << back_state;
    EXPECT_EQ(*w->BackBitmap, heap_picture) << "BackState " << back_state;
    EXPECT_EQ(store_host.store->written, std::size_t{W} * H) << "BackState " << back_state;
    // The black look takes nothing from the screen, so reads nothing back.
    EXPECT_EQ(store_host.store->read, back_state == 1 ? std::size_t{W} * H : 0u)
        << "BackState " << back_state;
  }
}

// A host that puts the first picture up itself is given the look to draw and the place of the
// screen to take, instead of a capture; the bitmaps get their look only after that picture, from
// the screen the host has written into the frame buffer meanwhile, once the host has read it: from
// the host's FinishBackdrop or from the first frame, whichever comes first. The backdrop is then
// the one made at once.
TEST_F(Backdrop, AHostDrawingTheFirstLookTakesTheScreenAndTheLookFollows) {
  struct DrawingHost : CapturingHost {
    std::optional<BackdropLook> asked;
    std::array<int, 2> taken_at{-1, -1};
    const TBitmap* frame = nullptr;
    TBitmap raw;  // the frame buffer as the host left it
    int awaits = 0;
    bool raw_at_first_wait = false;
    bool DrawsFirstLook(int x, int y, TBitmap& f, const BackdropLook& look) override {
      asked = look;
      frame = &f;
      // As a platform does some time before the form makes its look: the screen as it was now.
      if (look.ReadsScreen()) {
        taken_at = {x, y};
        FakeHost::CaptureScreen(x, y, f);
      }
      raw = f;
      return true;
    }
    void AwaitPresented() override {
      if (frame && awaits++ == 0) raw_at_first_wait = *frame == raw;
    }
  };
  constexpr int W = 37, H = 21;  // not whole patterns: the frame's right and bottom edges show
  using Kind = BackdropLook::Kind;
  const std::pair<std::int32_t, Kind> looks[] = {{0, Kind::Copy},     {1, Kind::Dim},
                                                 {2, Kind::Dim},      {3, Kind::Black},
                                                 {4, Kind::Negative}, {5, Kind::White}};
  for (const auto& [back_state, kind] : looks) {
    for (const bool by_frame : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << "BackState " << back_state << (by_frame ? ", first frame" : ", host"));
      SetScreen(W, H);
      const TBitmap made_at_once = *Show(back_state).BackBitmap;
      DrawingHost drawing;
      ShareScreen(drawing);
      const auto form = ShowOn(drawing, back_state);
      TDesktopWindow& w = *form;
      ASSERT_TRUE(drawing.asked);
      EXPECT_EQ(drawing.asked->kind, kind);
      if (kind == Kind::Dim) {
        const BackdropLook want = BackdropLookOf(back_state);
        EXPECT_TRUE(std::equal(std::begin(want.pattern.rows), std::end(want.pattern.rows),
                               std::begin(drawing.asked->pattern.rows)));
      }
      EXPECT_EQ(drawing.frame, w.WorkBitmap.get());
      EXPECT_EQ(*w.WorkBitmap, drawing.raw) << "the look is made before the first picture";
      EXPECT_TRUE(drawing.captures.empty()) << "the host takes the screen itself";
      if (drawing.asked->ReadsScreen()) {
        EXPECT_EQ(drawing.taken_at, (std::array<int, 2>{0, 0}));
      }
      if (by_frame) {
        bool done = true;
        w.AppIdle(done);
        ASSERT_EQ(drawing.presents.size(), 1u);
        EXPECT_EQ(drawing.presents[0], (std::vector<TRect>{{0, 0, W, H}}));
      } else {
        w.FinishBackdrop();
        EXPECT_EQ(*w.WorkBitmap, made_at_once);
        w.FinishBackdrop();  // once: a second call makes nothing anew
        EXPECT_EQ(*w.WorkBitmap, made_at_once);
      }
      EXPECT_TRUE(drawing.raw_at_first_wait) << "the frame buffer changed while still read";
      EXPECT_EQ(*w.BackBitmap, made_at_once);
    }
  }
}

TEST_F(Backdrop, PreviewCapturesFromTheWindowOriginBlackBeyondTheScreen) {
  SetScreen(100, 80);
  host.width = 40;  // the preview window is small, the backdrop is still screen-sized
  host.height = 30;
  host.origin = {30, 20};
  const TDesktopWindow& w = Show(0);
  ASSERT_EQ(host.captures.size(), 1u);
  EXPECT_EQ(host.captures[0], (std::array<int, 4>{30, 20, 100, 80}));
  ASSERT_EQ(w.BackBitmap->Width(), 100);
  ASSERT_EQ(w.BackBitmap->Height(), 80);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool on_screen = x + 30 < 100 && y + 20 < 80;
      ASSERT_EQ(w.BackBitmap->At(x, y), on_screen ? ScreenPixel(x + 30, y + 20) : kBlack)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace hoverkin
