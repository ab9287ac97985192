// The settings file as untrusted input, and fuzzed names and values written to it: besides never
// crashing, every write must read back as written (or be refused for a documented reason) and
// leave every other key as it was.
#include <cstdio>
#include <cstdlib>

#include "input_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failed = hoverkin::fuzzing::CheckProfileInput({data, size});
  if (!failed.empty()) {
    std::fprintf(stderr, "fuzz_profile: %s\n", failed.c_str());
    std::abort();
  }
  return 0;
}
