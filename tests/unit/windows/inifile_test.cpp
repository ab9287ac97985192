// The settings file through TIniFile on Windows: a save reads back, other lines stay, a write
// that cannot reach the disk raises the error naming the file and leaves the file as it was.
#include "inifile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "errors.h"
#include "settings.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(Win32IniFile, ASaveReadsBackAndKeepsEveryOtherLine) {
  TempFolder dir;
  const std::string path = dir / "Hoverkin.INI";
  WriteFile(path, "; mine\r\n[Hoverkin]\r\nSpeed=10\r\n[Other]\r\nX=1\r\n");
  TIniFile ini(path);
  ini.WriteInteger(kSettingsSection, "Speed", 45);
  ini.WriteString(kSettingsSection, "IconDir", "C:\\icons\\\xE3\x81\x82");
  ini.WriteBool(kSettingsSection, "StopOnKey", false);
  EXPECT_EQ(ini.ReadInteger(kSettingsSection, "Speed", 60), 45);
  EXPECT_EQ(ini.ReadString(kSettingsSection, "IconDir", ""), "C:\\icons\\\xE3\x81\x82");
  EXPECT_FALSE(ini.ReadBool(kSettingsSection, "StopOnKey", true));
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, 21), "; mine\r\n[Hoverkin]\r\nS");
  EXPECT_NE(text.find("[Other]\r\nX=1\r\n"), std::string::npos);
}

TEST(Win32IniFile, AWriteToAReadOnlyFileRaisesAndChangesNothing) {
  TempFolder dir;
  const std::string path = dir / "Hoverkin.INI";
  WriteFile(path, "[Hoverkin]\nSpeed=10\n");
  const std::wstring wide = std::filesystem::u8path(path).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  TIniFile ini(path);
  try {
    ini.WriteInteger(kSettingsSection, "Speed", 90);
    ADD_FAILURE() << "no error";
  } catch (const EIniFileError& e) {
    EXPECT_STREQ(e.what(), "Hoverkin.INI に書き込めません");
  }
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\nSpeed=10\n");
}

// Several writers saving at the same moment, each its own keys, into a file that is not there yet:
// every key of every one of them ends up in the file.
TEST(Win32IniFile, WritersAtTheSameTimeLoseNoKey) {
  constexpr int kWriters = 4, kKeys = 30;
  TempFolder dir;
  const std::string path = dir / "Hoverkin.INI";
  std::atomic<bool> go{false};
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      while (!go) std::this_thread::yield();
      TIniFile ini(path);
      for (int k = 0; k < kKeys; ++k) {
        try {
          ini.WriteInteger(kSettingsSection, "W" + std::to_string(w) + "K" + std::to_string(k), k);
        } catch (const std::exception&) {
          ++failed;
        }
      }
    });
  }
  go = true;
  for (auto& t : writers) t.join();
  EXPECT_EQ(failed, 0);
  TIniFile ini(path);
  int missing = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      if (ini.ReadInteger(kSettingsSection, "W" + std::to_string(w) + "K" + std::to_string(k),
                          -1) != k) {
        ++missing;
      }
    }
  }
  EXPECT_EQ(missing, 0);
  const std::string text = ReadFile(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + kWriters * kKeys);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace hoverkin
