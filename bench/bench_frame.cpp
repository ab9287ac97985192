// One frame's cost (draw and present, no wait) at a small and a 4K screen with icons flying: the
// cost follows the icons, not the screen. Also counts heap allocations per frame, and measures a
// frame whose memory no cache holds, as the saver's frames meet it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "desktop.h"
#include "null_host.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace hoverkin {
namespace {

TIcon BenchIcon(int seed) {
  TIcon icon;
  icon.Image.SetSize(32, 32);
  icon.Mask.SetSize(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool clear = (x + y + seed) % 4 == 0;
      icon.Mask.Set(x, y, clear ? kWhite : kBlack);
      icon.Image.Set(x, y, clear ? 0 : 0x00123456u * static_cast<Pixel>(seed + 1) & kColourBits);
    }
  }
  return icon;
}

// The saver's frames come 60 ms apart, and on a busy machine the caches (and the address
// translations) hold none of a frame's memory by then: with `cold`, each frame starts after a
// sweep through more memory than any cache holds, in small pages.
void RunFrames(benchmark::State& state, bool cold) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  std::vector<char> sweep(cold ? std::size_t{32} << 20 : 0, 1);
  NullHost host(w, h);
  SystemRandom random(42);
  ClockStub ticks;
  TDesktopWindow window(host, random, ticks, "", RunMode::FullScreen);
  window.Speed = 0;
  window.SpeedGear = 5;  // small steps: long flights, so most slots are in the air
  window.IconList = std::make_unique<TImageList>();
  for (int i = 0; i < 10; ++i) window.IconList->AddIcon(BenchIcon(i));
  window.BackBitmap = std::make_unique<TBitmap>(w, h);
  window.BackBitmap->Fill(0xFF336699u);
  window.WorkBitmap = std::make_unique<TBitmap>(*window.BackBitmap);
  window.SlotIcon.fill(-1);
  for (int i = 0; i < 20; ++i) {  // the first, whole-buffer frame and the launches
    bool done = true;
    window.AppIdle(done);
  }

  long flying = 0;
  const long allocations_before = g_allocations.load();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (std::size_t at = 0; at < sweep.size(); at += 64) ++sweep[at];
      benchmark::DoNotOptimize(sweep.data());
      state.ResumeTiming();
    }
    bool done = true;
    window.AppIdle(done);
    for (int s = 1; s <= kSlotCount; ++s) flying += window.SlotIcon[s] >= 0;
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["icons"] = static_cast<double>(flying) / frames;
  state.counters["allocs/frame"] =
      static_cast<double>(g_allocations.load() - allocations_before) / frames;
}

void BM_Frame(benchmark::State& state) {
  RunFrames(state, false);
}
void BM_FrameCold(benchmark::State& state) {
  RunFrames(state, true);
}

BENCHMARK(BM_Frame)->Args({640, 480})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCold)->Args({1920, 1080})->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hoverkin

BENCHMARK_MAIN();
