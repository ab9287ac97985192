// Test doubles for the saver window's platform: a host that records what the window asks of it,
// a scripted random source that checks each draw, and a hand-driven clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "desktop.h"

namespace hoverkin::testing {

class FakeHost : public DesktopHost {
 public:
  int width = 640, height = 480;
  int screen_width = 640, screen_height = 480;
  TPoint origin;
  // What CaptureScreen copies from: the "screen". Black beyond it.
  TBitmap screen;
  int cursor_count = 0;  // ShowCursor(false) lowers it, ShowCursor(true) raises it
  int close_calls = 0;
  int notice_shows = 0, notice_releases = 0;
  std::vector<std::vector<TRect>> presents;  // the dirty rectangles of each Present
  std::vector<std::int32_t> waits;           // the milliseconds of each Wait
  // What a Wait does (handle events, move a clock on); returns Wait's result. Without it a wait
  // returns false at once (the frame waits no longer), so no frame can wait for ever.
  std::function<bool(std::int32_t)> on_wait;
  int frame_buffers = 0;  // NewFrameBuffer calls
  int scale = 1;

  int Width() const override { return width; }
  int Height() const override { return height; }
  int ScreenWidth() const override { return screen_width; }
  int ScreenHeight() const override { return screen_height; }
  TPoint ClientOrigin() const override { return origin; }
  std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) override {
    ++frame_buffers;
    // Left as X leaves fresh memory: not the picture the show handler must make of it.
    auto b = std::make_unique<TBitmap>(w, h, TBitmap::Unfilled{});
    if (!b->Empty()) b->Fill(0x00C0FFEEu);
    return b;
  }
  // Writes colour bits only, with a top byte of 0 as an X server does: the contract leaves it open.
  void CaptureScreen(int x, int y, TBitmap& into) override {
    for (int row = 0; row < into.Height(); ++row) {
      for (int col = 0; col < into.Width(); ++col) {
        const int sx = x + col, sy = y + row;
        const bool on = sx >= 0 && sy >= 0 && sx < screen.Width() && sy < screen.Height();
        into.Set(col, row, on ? screen.At(sx, sy) & kColourBits : 0);
      }
    }
  }
  void ShowCursor(bool show) override { cursor_count += show ? 1 : -1; }
  void Close() override { ++close_calls; }
  void ShowLoadingNotice() override { ++notice_shows; }
  void ReleaseLoadingNotice() override { ++notice_releases; }
  void Present(const TBitmap&, std::span<const TRect> dirty) override {
    presents.emplace_back(dirty.begin(), dirty.end());
  }
  bool Wait(std::int32_t ms) override {
    waits.push_back(ms);
    return on_wait ? on_wait(ms) : false;
  }
  int DisplayScale() const override { return scale; }
};

// Hands out scripted values and checks that each draw asks for the expected range.
class ScriptedRandom : public RandomSource {
 public:
  // Each entry: the n that Random(n) must be called with, and the value to return.
  void Expect(std::int32_t n, std::int32_t value) { script_.emplace_back(n, value); }
  bool Exhausted() const { return script_.empty(); }
  int randomize_calls = 0;
  int draws = 0;

  void Randomize() override { ++randomize_calls; }
  std::int32_t Random(std::int32_t n) override {
    ++draws;
    if (script_.empty()) {
      ADD_FAILURE() << "unexpected Random(" << n << ")";
      return 0;
    }
    auto [want_n, value] = script_.front();
    script_.pop_front();
    EXPECT_EQ(n, want_n) << "draw " << draws;
    return value;
  }

 private:
  std::deque<std::pair<std::int32_t, std::int32_t>> script_;
};

class FakeTicks : public TickSource {
 public:
  std::uint32_t now = 0;
  std::uint32_t GetTickCount() override { return now; }
};

}  // namespace hoverkin::testing
