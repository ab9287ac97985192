// Start-up of the saver window up to its first frame, without a display: the form's built-in icons,
// the settings read, the backdrop at full screen size and the built-in icon list.
#include <benchmark/benchmark.h>

#include "desktop.h"
#include "null_host.h"

namespace hoverkin {
namespace {

void BM_StartUp(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  NullHost host(w, h);
  SystemRandom random;
  ClockStub ticks;
  for (auto _ : state) {
    TDesktopWindow window(host, random, ticks, "/nonexistent/Hoverkin.INI", RunMode::FullScreen);
    window.FormCreate();  // defaults: dim backdrop, built-in icons only
    window.FormShow();
    bool done = true;
    window.AppIdle(done);
    benchmark::DoNotOptimize(window.WorkBitmap->Bits());
    window.FormDestroy();
  }
}

BENCHMARK(BM_StartUp)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hoverkin

BENCHMARK_MAIN();
