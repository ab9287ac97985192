// Icon files on a POSIX file system: what is no regular file, or too large, is refused unread.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "errors.h"
#include "ico.h"
#include "uniquefd.h"

namespace hoverkin {
namespace {

namespace fs = std::filesystem;

const std::string kIcoDir = std::string(HOVERKIN_FIXTURES) + "/ico/";

class LoadIconFromFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("hoverkin-ico-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(LoadIconFromFileTest, FilesThatCannotBeIconsAreRefusedWithoutReading) {
  std::ofstream(dir / "empty.ico").close();
  fs::create_directory(dir / "folder.ico");
  ASSERT_EQ(::mkfifo((dir / "fifo.ico").c_str(), 0600), 0);  // opening it blocking would hang
  // Beyond any icon file (sparse where the file system allows).
  std::ofstream(dir / "huge.ico").close();
  fs::resize_file(dir / "huge.ico", std::uintmax_t{20} << 20);
  std::ofstream(dir / "text.ico") << "no icon at all";
  for (const char* name :
       {"missing.ico", "empty.ico", "folder.ico", "fifo.ico", "huge.ico", "text.ico"}) {
    EXPECT_THROW(LoadIconFromFile((dir / name).string()), EInvalidGraphic) << name;
    // The search's own reader says the same without an exception.
    EXPECT_TRUE(LoadIconFileIfAny((dir / name).string()).Empty()) << name;
  }
  const std::string good = std::string(HOVERKIN_FIXTURES) + "/alpha/idle.ico";
  const TIcon want = LoadIconFromFile(good, 64), got = LoadIconFileIfAny(good, 64);
  EXPECT_EQ(got.Image, want.Image);
  EXPECT_EQ(got.Mask, want.Mask);
  EXPECT_FALSE(got.Empty());
}

// Opening a device or a pipe can act on it (a waiting writer wakes, a tape rewinds, a watchdog
// starts), and a link named like an icon may point at one: only regular files are opened at all.
TEST_F(LoadIconFromFileTest, WhatIsNoRegularFileIsNeverOpened) {
  ASSERT_EQ(::mkfifo((dir / "fifo.ico").c_str(), 0600), 0);
  fs::create_symlink("fifo.ico", dir / "link.ico");
  fs::create_directory(dir / "folder.ico");
  const UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_TRUE(watch);
  ASSERT_GE(::inotify_add_watch(watch.get(), dir.c_str(), IN_OPEN), 0);
  for (const char* name : {"fifo.ico", "link.ico", "folder.ico"}) {
    EXPECT_THROW(LoadIconFromFile((dir / name).string()), EInvalidGraphic) << name;
  }
  alignas(inotify_event) char events[4096];
  const ssize_t got = ::read(watch.get(), events, sizeof events);
  EXPECT_EQ(got, -1) << "an open was seen";
}

TEST_F(LoadIconFromFileTest, HugeFileWithAValidIconAtItsStartIsStillRefused) {
  fs::copy_file(kIcoDir + "bmp4.ico", dir / "padded.ico");
  fs::resize_file(dir / "padded.ico", std::uintmax_t{17} << 20);
  EXPECT_THROW(LoadIconFromFile((dir / "padded.ico").string()), EInvalidGraphic);
}

}  // namespace
}  // namespace hoverkin
