// Reading the icon files a folder search finds: each opened by its whole path against each opened
// relative to its folder, which the reading thread keeps open (ReadFoundFile). The files lie 40
// folders down, as in a deep icon theme or a home folder's project tree:
//   build/bench/bench_found_files
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio.h"

namespace {

struct Tree {
  std::filesystem::path root;
  std::vector<std::string> files;
  Tree() {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    root = base / ("hoverkin-bench-" + std::to_string(::getpid()));
    std::filesystem::path folder = root;
    for (int level = 0; level < 40; ++level) folder /= "folder" + std::to_string(level);
    std::filesystem::create_directories(folder);
    const std::string content(766, 'i');  // about a small icon file
    for (int i = 0; i < 2000; ++i) {
      const std::filesystem::path file = folder / ("icon" + std::to_string(i) + ".ico");
      std::ofstream(file, std::ios::binary) << content;
      files.push_back(file.string());
    }
  }
  ~Tree() { std::filesystem::remove_all(root); }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

void ByWholePath(benchmark::State& state) {
  const Tree& tree = TheTree();
  for (auto _ : state) {
    for (const std::string& file : tree.files) {
      benchmark::DoNotOptimize(hoverkin::ReadRegularFile(file, 1 << 20));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree.files.size()));
}
BENCHMARK(ByWholePath)->Unit(benchmark::kMillisecond);

void RelativeToTheFolder(benchmark::State& state) {
  const Tree& tree = TheTree();
  for (auto _ : state) {
    for (const std::string& file : tree.files) {
      benchmark::DoNotOptimize(hoverkin::ReadFoundFile(file, 1 << 20));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree.files.size()));
}
BENCHMARK(RelativeToTheFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
