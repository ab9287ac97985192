// The folder search and the icon scans on Windows: the file system's own attribute word, "\"
// between names, and only a plain folder counts as a folder.
#include "findfile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driveroot.h"
#include "iconcollection.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// Collects a whole search: FindFirst and FindNext return 0 as long as there is an entry, and
// FindClose runs even when the first call found none. Sorting by name lets the tests use fixed
// indexes: "." comes first, then "..", then the names that start with letters.
std::vector<TSearchRec::Entry> List(const std::string& pattern, int attr = faAnyFile) {
  std::vector<TSearchRec::Entry> out;
  TSearchRec rec;
  if (FindFirst(pattern, attr, rec) == 0) {
    do out.push_back({rec.Name, rec.Attr});
    while (FindNext(rec) == 0);
  }
  FindClose(rec);
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return out;
}

// True only if all the flags read back, so a file system that accepts the call but drops them
// gives false.
bool SetFlags(const std::string& path, DWORD flags) {
  const std::wstring wide = std::filesystem::u8path(path).wstring();
  return ::SetFileAttributesW(wide.c_str(), flags) &&
         (::GetFileAttributesW(wide.c_str()) & flags) == flags;
}

TEST(Win32FindFile, ListsEveryEntryWithItsAttributeWord) {
  TempFolder dir;
  std::filesystem::create_directory(dir.path() / "plain");
  WriteFile(dir / "a.ico", "x");
  const auto all = List(dir / "*.*");
  ASSERT_EQ(all.size(), 4u);  // ".", "..", "a.ico", "plain"
  EXPECT_EQ(all[0].name, ".");
  EXPECT_EQ(all[0].attr, faDirectory);
  EXPECT_EQ(all[2].name, "a.ico");
  // Tests one bit only, as a new file may carry others, such as the archive flag.
  EXPECT_EQ(all[2].attr & faDirectory, 0);
  EXPECT_EQ(all[3].name, "plain");
  EXPECT_EQ(all[3].attr, faDirectory);

  // A mask without the directory flag leaves folders out; other patterns list nothing.
  const auto files = List(dir / "*.*", faAnyFile & ~faDirectory);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "a.ico");
  // Nothing, although a.ico is there: a caller has to list with *.* and pick the names itself.
  EXPECT_TRUE(List(dir / "*.ico").empty());
  EXPECT_TRUE(List(dir / "missing\\*.*").empty());
}

TEST(Win32IconScans, FolderAndTreeJoinWithBackslashesAndEnterOnlyPlainFolders) {
  TempFolder dir;
  const std::string root = dir.path().string() + "\\";
  // The extensions .ico and .ICO count, but the mixed case of c.Ico does not, so it is in neither
  // result below.
  for (const char* name : {"a.ico", "B.ICO", "c.Ico", "notes.txt"}) WriteFile(root + name, "x");
  std::filesystem::create_directory(root + "sub");
  WriteFile(root + "sub\\d.ico", "x");
  std::filesystem::create_directory(root + "flagged");
  WriteFile(root + "flagged\\e.ico", "x");
  // The hidden flag makes the attribute word more than faDirectory alone, so the tree scan must
  // not enter this folder.
  const bool flagged = SetFlags(root + "flagged", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

  std::vector<std::string> folder;
  ScanIconFolder(root, folder);
  std::sort(folder.begin(), folder.end());
  EXPECT_EQ(folder, (std::vector<std::string>{root + "B.ICO", root + "a.ico"}));

  std::vector<std::string> tree;
  ScanIconTree(root, tree);
  std::sort(tree.begin(), tree.end());
  std::vector<std::string> want{root + "B.ICO", root + "a.ico", root + "sub\\d.ico"};
  if (!flagged) want.push_back(root + "flagged\\e.ico");  // no flags kept: a plain folder
  // Sorted again because the extra path went to the end, while "flagged" belongs before "sub".
  std::sort(want.begin(), want.end());
  EXPECT_EQ(tree, want);
}

TEST(Win32Drives, AWholeDriveSearchStartsAtTheDrivesRoot) {
  EXPECT_EQ(DriveRoot("C:\\icons\\deep"), "C:\\");
  EXPECT_EQ(DriveRoot("D:\\"), "D:\\");
  // An empty path gives an empty root, not some default drive.
  EXPECT_EQ(DriveRoot(""), "");
}

}  // namespace
}  // namespace hoverkin
