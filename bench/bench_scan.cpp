// The whole-drive icon search: ScanTree over a wide tree of about 100 000 entries, and down a
// chain of nested folders (which must cost the same per folder at any depth).
//
//   bench_scan                      makes its own trees in a temporary folder
//   bench_scan --make-tree=DIR [TOPS [ICON...]]
//                                   only writes the wide tree into DIR (for scan_vs_find.sh): TOPS
//                                   top folders of about 6 250 entries each (16 by default); with
//                                   ICON files given, every other file named like an icon is a
//                                   hard link to one of them in turn, the rest stay empty
//   bench_scan --collect=DIR        builds the saver's icon list from DIR as the whole-drive search
//                                   does (search, load, keep) and prints its time in ms, the icons
//                                   kept, the bytes they take and the process's peak RSS in KiB
//   HOVERKIN_SCAN_ROOT=DIR bench_scan   scans DIR instead of a tree of its own
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ico.h"
#include "iconcollection.h"
#include "iconloader.h"
#include "uniquefd.h"

namespace {

namespace fs = std::filesystem;
using hoverkin::UniqueFd;

// With 16 tops: 16 + 16 x 16 + 16 x 16 x 12 = 3 344 folders; 18 files in each middle folder and 30
// in each deepest one, four of those named like an icon: 3 344 + 4 608 + 92 160 = 100 112 entries,
// of which 12 288 are listed. 80 tops give 500 560 entries.
void MakeWideTree(const std::string& root, int tops = 16,
                  const std::vector<std::string>& icons = {}) {
  fs::create_directories(root);
  char name[64];
  std::size_t next_icon = 0;
  for (int a = 0; a < tops; ++a) {
    const std::string top = root + "/top" + std::to_string(a);
    fs::create_directory(top);
    for (int b = 0; b < 16; ++b) {
      const std::string mid = top + "/mid" + std::to_string(b);
      fs::create_directory(mid);
      for (int f = 0; f < 18; ++f) {
        std::snprintf(name, sizeof name, "/note_%02d.txt", f);
        if (FILE* file = std::fopen((mid + name).c_str(), "w")) std::fclose(file);
      }
      for (int c = 0; c < 12; ++c) {
        const std::string leaf = mid + "/leaf" + std::to_string(c);
        fs::create_directory(leaf);
        for (int f = 0; f < 30; ++f) {
          std::snprintf(name, sizeof name, f % 8 == 0 ? "/icon_%03d.ico" : "/image_%03d.png", f);
          if (f % 16 == 0 && !icons.empty()) {
            ::link(icons[next_icon++ % icons.size()].c_str(), (leaf + name).c_str());
          } else if (FILE* file = std::fopen((leaf + name).c_str(), "w")) {
            std::fclose(file);
          }
        }
      }
    }
  }
}

// `depth` nested folders "d" with one icon at the bottom, made by handle (deeper than PATH_MAX).
void MakeChain(const std::string& root, int depth) {
  UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (int i = 0; i < depth && fd; ++i) {
    ::mkdirat(fd.get(), "d", 0755);
    fd = UniqueFd(::openat(fd.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!fd) return;
  const UniqueFd file(::openat(fd.get(), "deep.ico", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

// Removes a chain made by MakeChain, lifting each level up to the root in turn: every step is a
// short path, whatever the depth.
void RemoveChain(const std::string& root) {
  const std::string top = root + "/d", lifted = root + "/lifted";
  while (::rename((top + "/d").c_str(), lifted.c_str()) == 0) {
    ::rmdir(top.c_str());
    ::rename(lifted.c_str(), top.c_str());
  }
  ::unlink((top + "/deep.ico").c_str());
  ::rmdir(top.c_str());
  ::rmdir(root.c_str());
}

std::string g_wide_root;
std::string g_temp;

void BM_ScanTreeWide(benchmark::State& state) {
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<std::string> list;
    hoverkin::ScanIconTree(g_wide_root + "/", list);
    found = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanTreeWide)->Unit(benchmark::kMillisecond);

void BM_ScanTreeDeep(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const std::string root = g_temp + "/chain" + std::to_string(depth);
  fs::create_directories(root);
  MakeChain(root, depth);
  for (auto _ : state) {
    std::vector<std::string> list;
    hoverkin::ScanIconTree(root + "/", list);
    if (list.size() != 1) state.SkipWithError("the deepest icon was not found");
    benchmark::DoNotOptimize(list.data());
  }
  state.SetComplexityN(depth);
  RemoveChain(root);
}
BENCHMARK(BM_ScanTreeDeep)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// What the saver's whole-drive search does with the tree, timed in this process alone.
int Collect(const std::string& root) {
  const auto start = std::chrono::steady_clock::now();
  hoverkin::TImageList list;
  list.SetWidth(hoverkin::kIconSize);
  list.SetHeight(hoverkin::kIconSize);
  {
    hoverkin::IconLoadQueue queue(
        list, [](const std::string& path) { return hoverkin::LoadIconFileIfAny(path); },
        hoverkin::kFlyableIcons);
    hoverkin::ScanIconTree(root + "/",
                           [&queue](std::string&& path) { return queue.Add(std::move(path)); });
    queue.Finish();
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const std::size_t per_icon = static_cast<std::size_t>(hoverkin::kIconSize) * hoverkin::kIconSize *
                                   sizeof(hoverkin::Pixel) +
                               hoverkin::kIconSize * hoverkin::kIconSize / 8;
  std::printf("%.1f %d %zu %ld\n", ms, list.Count(),
              static_cast<std::size_t>(list.Count()) * per_icon, usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kMakeTree = "--make-tree=", kCollect = "--collect=";
  if (argc >= 2 && std::string_view(argv[1]).starts_with(kMakeTree)) {
    const int tops = argc >= 3 ? std::atoi(argv[2]) : 16;
    MakeWideTree(std::string(argv[1] + kMakeTree.size()), tops,
                 std::vector<std::string>(argv + std::min(argc, 3), argv + argc));
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]).starts_with(kCollect)) {
    return Collect(std::string(argv[1] + kCollect.size()));
  }
  benchmark::Initialize(&argc, argv);

  const std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
  std::string temp = base + "/bench_scan-XXXXXX";
  if (::mkdtemp(temp.data()) == nullptr) return 1;
  g_temp = temp;
  const char* given = std::getenv("HOVERKIN_SCAN_ROOT");
  if (given != nullptr && *given != '\0') {
    g_wide_root = given;
  } else {
    g_wide_root = g_temp + "/wide";
    MakeWideTree(g_wide_root);
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_temp);
  return 0;
}
