// Whole-file access through the Win32 file functions: what is read, what is refused, and a
// rewrite that replaces the file as one unit.
#include "fileio.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "errors.h"
#include "ico.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The order is whatever the file system gives, so the tests compare with a single expected name.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// A path built straight from the std::string would be read in the system's narrow encoding on
// Windows, not as UTF-8.
std::wstring Wide(const std::string& utf8) {
  return std::filesystem::u8path(utf8).wstring();
}

TEST(Win32ReadRegularFile, ReadsBytesExactlyAndRefusesWhatIsNoFile) {
  TempFolder dir;
  using namespace std::string_literals;
  // The s suffix keeps the full length, so the NUL and the tail after it are part of the text; a
  // read that stopped at the NUL or changed the CRLF would fail the comparison.
  const std::string text = "[Hoverkin]\r\nIconDir=C:\\\xE3\x81\x82\r\n\0tail"s;
  const std::string named = dir / "\xE8\xA8\xAD\xE5\xAE\x9A.INI";  // 設定.INI: a UTF-8 name
  std::ofstream(std::filesystem::u8path(named), std::ios::binary) << text;
  EXPECT_EQ(ReadRegularFile(named, 1024), text);

  std::filesystem::create_directory(dir.path() / "folder.ico");
  WriteFile(dir / "big", std::string(2000, 'x'));
  // Each path goes with the errno it must leave: 2000 bytes against a limit of 1024 give EFBIG,
  // and the NUL device, which is no regular file, gives EINVAL.
  struct Case {
    std::string path;
    int error;
  } const cases[] = {
      {dir / "missing", ENOENT},
      {dir / "no-such-folder/file", ENOENT},
      {dir / "folder.ico", EISDIR},
      {dir / "big", EFBIG},
      {"NUL", EINVAL},
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    // Cleared so that a value left by the case before cannot pass for this one's.
    errno = 0;
    EXPECT_FALSE(ReadRegularFile(c.path, 1024)) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
}

TEST(Win32ReadRegularFile, IconFilesThatCannotBeIconsAreRefused) {
  TempFolder dir;
  WriteFile(dir / "empty.ico", "");
  std::filesystem::create_directory(dir.path() / "folder.ico");
  WriteFile(dir / "huge.ico", "");
  // Grows the empty file to 20 MiB (20 << 20 = 20,971,520 bytes) without a buffer of that size.
  std::filesystem::resize_file(dir.path() / "huge.ico", std::uintmax_t{20} << 20);
  for (const std::string& path : {dir / "missing.ico", dir / "empty.ico", dir / "folder.ico",
                                  dir / "huge.ico", std::string("NUL"), std::string("CON")}) {
    EXPECT_THROW(LoadIconFromFile(path), EInvalidGraphic) << path;
  }
  // A real icon must still load, or a loader that throws for everything would pass the loop above.
  const std::string fixture = std::string(HOVERKIN_FIXTURES) + "/ico/bmp4.ico";
  EXPECT_EQ(LoadIconFromFile(fixture).Image.Width(), 32);
}

TEST(Win32RewriteFile, CreatesFoldersAndReplacesWholeLeavingNoTemporaryFile) {
  TempFolder dir;
  const std::string path = dir / "a\\b\\Hoverkin.INI";
  // This start value tells an update that was never called from one called with empty text.
  std::string seen = "unset";
  // Adds one line a call: the first rewrite gets empty text and stores one line, the second gets
  // that line and stores two.
  const auto append = [&seen](std::string_view old) {
    seen = std::string(old);
    return seen + "line\r\n";
  };
  ASSERT_TRUE(RewriteFile(path, 1024, append));
  EXPECT_EQ(seen, "");
  ASSERT_TRUE(RewriteFile(path, 1024, append));
  EXPECT_EQ(seen, "line\r\n");
  EXPECT_EQ(ReadFile(path), "line\r\nline\r\n");
  // A temporary file left beside the target would show up as a second name.
  EXPECT_EQ(NamesIn(dir.path() / "a" / "b"), std::vector<std::string>{"Hoverkin.INI"});
}

TEST(Win32RewriteFile, KeepsTheFilesFlagsAndRefusesAReadOnlyFile) {
  TempFolder dir;
  const std::string path = dir / "Hoverkin.INI";
  WriteFile(path, "old\r\n");
  const auto replace = [](std::string_view) { return std::string("new\r\n"); };

  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  // Read back, since without a kept flag the check after the rewrite would prove nothing.
  if ((::GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) {
    GTEST_SKIP() << "this file system keeps no file flags";
  }
  ASSERT_TRUE(RewriteFile(path, 1024, replace));
  EXPECT_EQ(ReadFile(path), "new\r\n");
  EXPECT_NE(::GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  WriteFile(path, "old\r\n");
  // The call sets the whole attribute word, so the hidden flag goes and read-only alone is under
  // test.
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  errno = 0;
  EXPECT_FALSE(RewriteFile(path, 1024, replace));
  EXPECT_EQ(errno, EACCES);
  ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), "old\r\n");
}

// A file beyond the size limit: refused, unless the caller asks for it to be replaced; then the
// update starts from nothing, the file keeps its flags, and read-only still refuses.
TEST(Win32RewriteFile, AFileTooLargeIsReplacedOnlyOnRequest) {
  TempFolder dir;
  const std::string path = dir / "Hoverkin.INI";
  std::string seen = "unset";
  const auto update = [&seen](std::string_view old) {
    seen = std::string(old);
    return std::string("[Hoverkin]\r\nSpeed=1\r\n");
  };
  WriteFile(path, std::string(2000, 'x'));
  errno = 0;
  EXPECT_FALSE(RewriteFile(path, 1024, update));
  EXPECT_EQ(errno, EFBIG);
  // Still the start value: the size is refused before the update runs.
  EXPECT_EQ(seen, "unset");
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(RewriteFile(path, 1024, update, Oversized::Replace));
  EXPECT_EQ(seen, "");
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\r\nSpeed=1\r\n");
  EXPECT_NE(::GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Hoverkin.INI"});

  WriteFile(path, std::string(2000, 'x'));
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  errno = 0;
  // Oversized::Replace lifts the size limit only; the read-only flag must still win and leave all
  // 2000 bytes.
  EXPECT_FALSE(RewriteFile(path, 1024, update, Oversized::Replace));
  EXPECT_EQ(errno, EACCES);
  ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), std::string(2000, 'x'));
}

// RewriteFile creates folders on the way, but here a file has the folder's name, and it must
// survive untouched.
TEST(Win32RewriteFile, AFolderThatIsAFileFailsAndCreatesNothing) {
  TempFolder dir;
  WriteFile(dir / "config", "a file, not a folder");
  errno = 0;
  EXPECT_FALSE(RewriteFile(dir / "config\\Hoverkin.INI", 1024,
                           [](std::string_view) { return std::string("x"); }));
  // The test asks for some error and fixes no particular code.
  EXPECT_NE(errno, 0);
  EXPECT_EQ(ReadFile(dir / "config"), "a file, not a folder");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config"});
}

}  // namespace
}  // namespace hoverkin
