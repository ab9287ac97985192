#include "paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoverkin {
namespace {

TEST(IsPathUnder, ComparesWholeNames) {
  const struct {
    const char* path;
    const char* folder;
    bool under;
  } cases[] = {
      {"/a/b", "/a/b", true},          // the folder itself
      {"/a/b/c", "/a/b", true},        // below it
      {"/a/b/c/d", "/a/b", true},      // further below
      {"/a/bc", "/a/b", false},        // a longer name, not a folder below
      {"/a/b", "/a/bc", false},        // shorter than the folder
      {"/a/b/c", "/a/b/", true},       // a folder spelled with its trailing separator
      {"/a/b", "/a/b/", true},         //
      {"/a//c/", "/a/", true},         // a doubled separator still starts a name below
      {"/a/b", "/", true},             // everything absolute is under the root
      {"/", "/", true},                //
      {"/", "//", true},               //
      {"relative/x", "/", false},      // a relative path is under no absolute folder
      {"/a", "", false},               // nothing is under no folder at all
      {"", "", false},                 //
      {"sub/x/", "sub/", true},        // relative paths compare the same way
      {"/run/media/u", "/run", true},  //
      {"/runtime", "/run", false},     //
      {"/proc", "/proc/", true},       //
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPathUnder(c.path, c.folder), c.under)
        << "path '" << c.path << "' folder '" << c.folder << "'";
  }
}

// A PATH with relative entries ("", ".", "bin") must never lead to a program in the working
// folder: only absolute folders are searched, in their order.
TEST(ProgramCandidates, TakesOnlyAbsoluteFoldersInOrder) {
  using List = std::vector<std::string>;
  const struct {
    const char* path;
    List want;
  } cases[] = {
      {"/usr/local/bin:/usr/bin", {"/usr/local/bin/helper", "/usr/bin/helper"}},
      {".:/usr/bin", {"/usr/bin/helper"}},
      {":/usr/bin", {"/usr/bin/helper"}},  // an empty entry means the working folder
      {"/usr/bin:", {"/usr/bin/helper"}},  // so does a trailing one
      {"/usr/bin::/bin", {"/usr/bin/helper", "/bin/helper"}},
      {"bin:./x:../y:~/z:/opt/x/", {"/opt/x/helper"}},  // relative and unexpanded entries
      {"/", {"/helper"}},
      {"", {}},
      {":", {}},
      {".", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramCandidates("helper", c.path), c.want) << "PATH '" << c.path << "'";
  }
}

}  // namespace
}  // namespace hoverkin
