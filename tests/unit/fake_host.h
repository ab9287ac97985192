// Test doubles for the saver window's platform: a host that records what the window asks of it,
// a scripted random source that checks each draw, and a hand-driven clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "Desktop.h"

namespace hoverkin::testing {

class FakeHost : public DesktopHost {
 public:
  int width = 640, height = 480;
  int screen_width = 640, screen_height = 480;
  TPoint origin;
  // What CaptureScreen returns from: the "screen". Black beyond it.
  TBitmap screen;
  int cursor_count = 0;  // ShowCursor(false) lowers it, ShowCursor(true) raises it
  int close_calls = 0;
  int notice_shows = 0, notice_releases = 0;
  std::vector<std::vector<TRect>> presents;  // the dirty rectangles of each Present
  std::function<void()> on_process_messages;

  int Width() const override { return width; }
  int Height() const override { return height; }
  int ScreenWidth() const override { return screen_width; }
  int ScreenHeight() const override { return screen_height; }
  TPoint ClientOrigin() const override { return origin; }
  TBitmap CaptureScreen(int x, int y, int w, int h) override {
    TBitmap out(w, h);
    out.Fill(kBlack);
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        const int sx = x + col, sy = y + row;
        if (sx >= 0 && sy >= 0 && sx < screen.Width() && sy < screen.Height()) {
          out.Set(col, row, screen.At(sx, sy));
        }
      }
    }
    return out;
  }
  void ShowCursor(bool show) override { cursor_count += show ? 1 : -1; }
  void Close() override { ++close_calls; }
  void ShowLoadingNotice() override { ++notice_shows; }
  void ReleaseLoadingNotice() override { ++notice_releases; }
  void Present(const TBitmap&, std::span<const TRect> dirty) override {
    presents.emplace_back(dirty.begin(), dirty.end());
  }
  void ProcessMessages() override {
    if (on_process_messages) on_process_messages();
  }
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
