// A saver window host that draws nowhere, and a clock that stands still: what the benchmarks run
// the core against.
#pragma once

#include <benchmark/benchmark.h>

#include "desktop.h"

namespace hoverkin {

class NullHost final : public DesktopHost {
 public:
  NullHost(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  int ScreenWidth() const override { return w_; }
  int ScreenHeight() const override { return h_; }
  TPoint ClientOrigin() const override { return {}; }
  void CaptureScreen(int, int, TBitmap& into) override { into.Fill(0xFF808080u); }
  void ShowCursor(bool) override {}
  void Close() override {}
  void ShowLoadingNotice() override {}
  void ReleaseLoadingNotice() override {}
  void Present(const TBitmap& work, std::span<const TRect> dirty) override {
    benchmark::DoNotOptimize(work.Bits());
    benchmark::DoNotOptimize(dirty.data());
  }
  bool Wait(std::int32_t) override { return false; }

 private:
  int w_, h_;
};

class ClockStub final : public TickSource {
 public:
  std::uint32_t GetTickCount() override { return 0; }
};

}  // namespace hoverkin
