// The block operations of the backdrop and the frame loop at common screen sizes: the pattern
// rectangle, the screen copy with each raster operation, the full-frame copy and one icon.
#include <benchmark/benchmark.h>

#include "bitmap.h"
#include "resources.h"

namespace hoverkin {
namespace {

// Times the block operations on whole bitmaps held in memory. Each benchmark builds its bitmaps
// before its loop, so only the drawing call and the DoNotOptimize that keeps its result alive are
// timed. Sizes and SizesAndOps supply the arguments that the bodies read back through state.range.
TBitmap Screen(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    Pixel* row = b.Row(y);
    // Unsigned arithmetic wraps, so a wide x is well defined; column 0 of row 5 becomes kBlack |
    // 5.
    for (int x = 0; x < w; ++x) row[x] = kBlack | static_cast<Pixel>(x * 2654435761u ^ y);
  }
  return b;
}

void BM_PatternRectangle(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TPattern8 pattern = LoadPattern(FindResource("MASK1"));
  TBitmap back(w, h);
  for (auto _ : state) {
    MaskPenRectangle(back, TRect{0, 0, w, h}, pattern);
    benchmark::DoNotOptimize(back.Bits());
  }
  // The 64-bit iteration count comes first, so the product is not computed in int: at 3840x2160 a
  // pass is 33 177 600 bytes, and 65 passes would exceed an int.
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}

void BM_ScreenCopy(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto op = static_cast<RasterOp>(state.range(2));
  const TBitmap screen = Screen(w, h);
  TBitmap back(w, h);
  for (auto _ : state) {
    BitBlt(back, 0, 0, w, h, screen, 0, 0, op);
    benchmark::DoNotOptimize(back.Bits());
  }
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}

void BM_FrameRestore(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TBitmap back = Screen(w, h);
  TBitmap work(w, h);
  for (auto _ : state) {
    Draw(work, 0, 0, back);
    benchmark::DoNotOptimize(work.Bits());
  }
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}

void BM_DrawIcon(benchmark::State& state) {
  TBitmap work = Screen(1920, 1080);
  TIcon icon;
  icon.Image = Screen(32, 32);
  icon.Mask = Screen(32, 32);
  int x = 0;
  for (auto _ : state) {
    DrawIcon(work, x, 500, icon);
    // 7 and 1900 share no factor, so x takes each value from 0 to 1899 before repeating. From 1889
    // on, a 32-pixel icon extends past the 1920-pixel width.
    x = (x + 7) % 1900;
    benchmark::DoNotOptimize(work.Bits());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

void SizesAndOps(benchmark::internal::Benchmark* b) {
  // The order must match range(0), range(1) and range(2) in BM_ScreenCopy, which casts the third
  // to RasterOp.
  for (int op : {0, 1, 2}) b->Args({1920, 1080, op})->Args({3840, 2160, op});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PatternRectangle)->Apply(Sizes);
BENCHMARK(BM_ScreenCopy)->Apply(SizesAndOps);
BENCHMARK(BM_FrameRestore)->Apply(Sizes);
BENCHMARK(BM_DrawIcon);

}  // namespace
}  // namespace hoverkin

BENCHMARK_MAIN();
