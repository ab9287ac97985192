// What this machine charges a frame for touching memory after its wait: a frame that moves ten
// icons writes a few cache lines on each of a few hundred rows of a screen-sized frame buffer,
// and a row of 1920 or more pixels is a memory page of its own. Measures, after a sleep of one
// frame (60 ms) each time, the first write to ROWS cache lines one row apart (a page each), and
// the same number of lines on an eighth as many pages, in a shared-memory segment as the frame
// buffer is one. Where the first costs several times the second, what a frame costs follows the
// pages it touches more than the pixels it draws.
//   page_touch WIDTH HEIGHT [ROWS]   (ROWS default 720: ten icons' old and new places)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double NowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The median time of touching `offsets` once a frame, over `frames` frames.
double MedianTouch(volatile unsigned char* memory, const std::vector<std::size_t>& offsets,
                   int frames) {
  std::vector<double> took;
  for (int f = 0; f < frames; ++f) {
    usleep(60000);
    const double start = NowMicroseconds();
    for (const std::size_t at : offsets) memory[at] = static_cast<unsigned char>(memory[at] + 1);
    took.push_back(NowMicroseconds() - start);
  }
  std::sort(took.begin(), took.end());
  return took[took.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: page_touch WIDTH HEIGHT [ROWS]\n");
    return 2;
  }
  const long width = std::atol(argv[1]), height = std::atol(argv[2]);
  const long rows = argc > 3 ? std::atol(argv[3]) : 720;
  if (width < 64 || height < rows || rows < 8) {
    std::fprintf(stderr, "page_touch: needs WIDTH >= 64 and 8 <= ROWS <= HEIGHT\n");
    return 2;
  }
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t size = stride * static_cast<std::size_t>(height);
  const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id < 0) {
    std::perror("page_touch: shmget");
    return 1;
  }
  void* attached = shmat(id, nullptr, 0);
  shmctl(id, IPC_RMID, nullptr);
  if (attached == reinterpret_cast<void*>(-1)) {
    std::perror("page_touch: shmat");
    return 1;
  }
  auto* memory = static_cast<volatile unsigned char*>(attached);
  std::memset(attached, 1, size);

  // The lines a frame touches, one row apart; then as many lines, eight on each row of an eighth
  // as many rows, a line apart so that no line is met twice.
  std::vector<std::size_t> spread, packed;
  const std::size_t column = stride / 3 & ~std::size_t{63};
  const auto line_step = std::min<std::size_t>(stride / 8 & ~std::size_t{63}, 512);
  for (long i = 0; i < rows; ++i) {
    spread.push_back(static_cast<std::size_t>(i) * stride + column);
    packed.push_back(static_cast<std::size_t>(i / 8) * stride +
                     static_cast<std::size_t>(i % 8) * std::max<std::size_t>(line_step, 64));
  }
  constexpr int kFrames = 40;
  const double one_a_page = MedianTouch(memory, spread, kFrames);
  const double eight_a_page = MedianTouch(memory, packed, kFrames);
  std::printf("%.1f %.1f\n", one_a_page, eight_a_page);
  shmdt(attached);
  return 0;
}
