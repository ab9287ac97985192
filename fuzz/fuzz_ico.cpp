// Icon files come from any folder on disk: DecodeIco must either give a 32x32 icon or raise
// EInvalidGraphic, for every input, within bounded time and memory.
#include <cstdio>
#include <cstdlib>

#include "input_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failed = hoverkin::fuzzing::CheckIcoInput({data, size});
  if (!failed.empty()) {
    std::fprintf(stderr, "fuzz_ico: %s\n", failed.c_str());
    std::abort();
  }
  return 0;
}
