// The icon scans on a folder tree built on disk: a scan ends as soon as no more paths are wanted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iconcollection.h"
#include "scan_fixture.h"

namespace hoverkin {
namespace {

TEST(IconScan, AScanEndsWhenNoMorePathsAreWanted) {
  testing::TempDir dir;
  for (const char* folder : {"/a", "/a/b", "/c"}) testing::MakeFolder(dir.path() + folder);
  for (const char* file : {"/1.ico", "/a/2.ico", "/a/b/3.ico", "/a/b/4.ico", "/c/5.ico"}) {
    testing::WriteText(dir.path() + file, "");
  }
  for (int wanted : {1, 2, 3, 5}) {
    std::vector<std::string> found;
    ScanIconTree(dir.path() + "/", [&](std::string&& path) {
      found.push_back(std::move(path));
      return static_cast<int>(found.size()) < wanted;
    });
    EXPECT_EQ(found.size(), static_cast<std::size_t>(wanted));
    found.clear();
    ScanIconFolder(dir.path() + "/a/b/", [&](std::string&& path) {
      found.push_back(std::move(path));
      return false;
    });
    EXPECT_EQ(found.size(), 1u);
  }
}

}  // namespace
}  // namespace hoverkin
