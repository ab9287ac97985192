#include "drive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mount_tables.h"

namespace hoverkin {
namespace {

using testing::kDesktopMountInfo;
using testing::kSmallMountInfo;
using Strings = std::vector<std::string>;

TEST(DriveRoot, MountPointWithSeparatorOrTheWindowsForm) {
  struct Case {
    const char* icon_dir;
    const char* mountinfo;
    const char* want;
  };
  const Case cases[] = {
      {"/home/u/icons", kSmallMountInfo, "/home/"},
      {"/home/u/data", kSmallMountInfo, "/home/u/data/"},
      {"/usr/share/icons", kSmallMountInfo, "/"},
      {"/mnt/my disk/i", kSmallMountInfo, "/mnt/my disk/"},
      {"/media/cd", kSmallMountInfo, "/media/"},
      {"/anything", "", "/"},
      {"", kSmallMountInfo, ""},               // the current folder
      {"C:\\icons", kSmallMountInfo, "C:\\"},  // a path from Windows names nothing here
      {"ab", kSmallMountInfo, "ab"},
      {"icons/sub", kSmallMountInfo, "ico"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveRoot(c.icon_dir, c.mountinfo), c.want) << c.icon_dir;
}

TEST(DriveRoot, ReadsThisSystemsMountTable) {
  EXPECT_EQ(DriveRoot("/proc/self/fd"), "/proc/");
  EXPECT_EQ(DriveRoot(""), "");
}

TEST(DialogDrives, KeepTheFileSystemsUsersKeepFilesOn) {
  const Strings want = {
      "/",   "/boot/efi", "/home", "/media/ann/My Disk", "/mnt/remote", "/run/media/ann/USB STICK",
      "/tmp"};
  EXPECT_EQ(DrivesFromMountInfo(kDesktopMountInfo), want);
}

TEST(DialogDrives, AContainerKeepsItsOverlayRoot) {
  const char* container =
      "600 500 0:50 / / rw,relatime - overlay overlay rw,lowerdir=/a,upperdir=/b\n"
      "601 600 0:52 / /proc rw - proc proc rw\n"
      "602 600 0:53 / /dev rw - tmpfs tmpfs rw\n"
      "603 600 8:1 /data /workspace rw - ext4 /dev/sda1 rw\n"
      "604 600 8:1 /hosts /etc/hosts rw - ext4 /dev/sda1 rw\n";
  EXPECT_EQ(DrivesFromMountInfo(container), (Strings{"/", "/etc/hosts", "/workspace"}));
}

TEST(DialogDrives, NoTableStillHasTheRoot) {
  EXPECT_EQ(DrivesFromMountInfo(""), Strings{"/"});
  const Strings real = MountedDrives();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.front(), "/");
}

// The folder the dialog saves is searched from the drive the dialog showed for it: the saver's
// root is that drive's mount point, unless the folder lies in a file system the dialog does not
// offer; then the search keeps to the folder's own file system.
TEST(DialogDrives, WholeDriveSearchStartsAtTheDriveTheDialogShowed) {
  const Strings drives = DrivesFromMountInfo(kDesktopMountInfo);
  struct Case {
    const char* folder;
    const char* dialog_drive;
    const char* search_root;
  };
  const Case cases[] = {
      {"/home/ann/icons", "/home", "/home/"},
      {"/media/ann/My Disk/icons", "/media/ann/My Disk", "/media/ann/My Disk/"},
      {"/run/media/ann/USB STICK", "/run/media/ann/USB STICK", "/run/media/ann/USB STICK/"},
      {"/usr/share/icons", "/", "/"},
      {"/tmp/x", "/tmp", "/tmp/"},
      {"/", "/", "/"},
      // File systems the dialog does not list.
      {"/run/user/1000/icons", "/", "/run/user/1000/"},
      {"/snap/core22/1380/usr", "/", "/snap/core22/1380/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MountPointOf(c.folder, drives), c.dialog_drive) << c.folder;
    EXPECT_EQ(DriveRoot(c.folder, kDesktopMountInfo), c.search_root) << c.folder;
  }
  // Every drive the dialog offers, here and on this system, is a search root of its own.
  for (const std::string& drive : drives) {
    EXPECT_EQ(DriveRoot(drive + "/sub", kDesktopMountInfo), drive == "/" ? "/" : drive + "/");
  }
  for (const std::string& drive : MountedDrives()) {
    EXPECT_EQ(DriveRoot(drive), drive == "/" ? "/" : drive + "/");
  }
}

}  // namespace
}  // namespace hoverkin
