// One press of OK in the settings dialog: its ten keys written one by one (a lock, a rewrite, a
// flush and a rename each) against the same ten as one save. Run both in one go and compare:
//   build/bench/bench_settings_save [--benchmark_filter=...]
// The file lives in $HOVERKIN_BENCH_DIR (default: the system's temporary folder); a flush costs
// what that file system makes it cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "profile.h"

namespace {

std::string BenchFile() {
  const char* dir = std::getenv("HOVERKIN_BENCH_DIR");
  const std::filesystem::path base = dir ? dir : std::filesystem::temp_directory_path().c_str();
  return (base / ("hoverkin-bench-" + std::to_string(::getpid()) + ".INI")).string();
}

std::vector<hoverkin::ProfileWrite> TenKeys(int round) {
  std::vector<hoverkin::ProfileWrite> writes;
  const std::string n = std::to_string(round % 2);
  for (const char* key : {"Speed", "SpeedGear", "StopOnKey", "StopOnMouseMove", "StopOnMouseClick",
                          "IconSelect", "IconDir", "BackState", "Footmark", "ActivePage"}) {
    writes.push_back(
        {"Hoverkin", key, std::string(key) == "IconDir" ? "/usr/share/icons/" + n : n});
  }
  return writes;
}

void TenSingleWrites(benchmark::State& state) {
  const std::string path = BenchFile();
  int round = 0;
  for (auto _ : state) {
    for (const auto& w : TenKeys(++round)) {
      if (!hoverkin::WritePrivateProfileString(w.section, w.key, w.value, path)) {
        state.SkipWithError("write failed");
      }
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(TenSingleWrites)->Unit(benchmark::kMillisecond);

void OneSave(benchmark::State& state) {
  const std::string path = BenchFile();
  int round = 0;
  for (auto _ : state) {
    if (!hoverkin::WritePrivateProfileStrings(TenKeys(++round), path)) {
      state.SkipWithError("save failed");
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(OneSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
