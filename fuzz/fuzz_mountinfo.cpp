// The mount table as the kernel writes it, and as anything else might: the parser must give
// well-formed mount points for any text and read back every line written the kernel's way.
#include <cstdio>
#include <cstdlib>

#include "input_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failed = hoverkin::fuzzing::CheckMountInfoInput({data, size});
  if (!failed.empty()) {
    std::fprintf(stderr, "fuzz_mountinfo: %s\n", failed.c_str());
    std::abort();
  }
  return 0;
}
