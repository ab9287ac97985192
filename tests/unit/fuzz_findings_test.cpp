// Every input a fuzzer once found, and every seed of its corpus, goes through the same checks the
// fuzz target makes, so that a fixed fault stays fixed (and under the sanitizers, in their build).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input_checks.h"

namespace hoverkin::fuzzing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzFindings, EveryKeptInputPassesItsTargetsChecks) {
  struct Target {
    const char* name;
    std::string (*check)(Input);
  };
  const Target targets[] = {{"fuzz_ico", CheckIcoInput},
                            {"fuzz_profile", CheckProfileInput},
                            {"fuzz_mountinfo", CheckMountInfoInput}};
  int findings = 0;
  for (const Target& t : targets) {
    const fs::path folders[] = {fs::path(HOVERKIN_FIXTURES) / "fuzz_findings" / t.name,
                                fs::path(HOVERKIN_FUZZ_CORPUS) / t.name};
    for (const fs::path& folder : folders) {
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (folder == folders[0]) ++findings;
        const auto data = ReadAll(entry.path());
        EXPECT_EQ(t.check(data), "") << entry.path();
      }
    }
  }
  // The folders are where they are looked for (a moved folder would pass silently).
  EXPECT_GT(findings, 0);
}

}  // namespace
}  // namespace hoverkin::fuzzing
