/*
 * Checks how the root of the file system that holds an icon folder is found from the text of a
 * Linux mount table. The text is parsed into mount points, the longest one that contains the path
 * is picked, and a separator is added to give the drive root. The tests take these steps in that
 * order on one made-up table, then run the last step against the live table of the machine.
 */
#include "drive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoverkin {
namespace {

// Lines as the kernel writes them, with a space, a tab and a backslash escaped in mount points.
constexpr const char* kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "40 28 0:40 / /home rw,relatime shared:3 - ext4 /dev/vdb rw\n"
    "41 40 0:41 /data /home/u/data rw - xfs /dev/vdc rw\n"
    "42 28 0:42 / /mnt/my\\040disk rw - vfat /dev/sdb1 rw\n"
    "43 28 0:43 / /mnt/tab\\011and\\134slash rw - tmpfs tmpfs rw\n"
    "44 28 0:44 / /media/ rw - tmpfs tmpfs rw\n"
    "broken line\n"
    "\n"
    "45 28 0:45 / /srv rw - tmpfs tmpfs rw";  // no newline at the end

// Escapes are a backslash and three octal digits: \040 is a space, \011 a tab, \134 a backslash.
// Lines with fewer than five fields are dropped, and the order of the table is kept.
TEST(ParseMountPoints, FifthFieldWithEscapesDecoded) {
  const std::vector<std::string> want = {
      "/proc",   "/",   "/home", "/home/u/data", "/mnt/my disk", "/mnt/tab\tand\\slash",
      "/media/", "/srv"};
  EXPECT_EQ(ParseMountPoints(kMountInfo), want);
  EXPECT_EQ(ParseMountPoints(""), std::vector<std::string>{});
  // An escape cut short by the end of the field stays as it is.
  EXPECT_EQ(ParseMountPoints("1 2 3 / /a\\04 rw"), std::vector<std::string>{"/a\\04"});
}

// A plain prefix is not enough: "/home2/u" starts with "/home", but the next character is "2" and
// not a separator, so it belongs to "/". The table's "/media/" matches too and comes back without
// its trailing separator.
TEST(MountPointOf, LongestPrefixOnAComponentBoundary) {
  const auto points = ParseMountPoints(kMountInfo);
  struct Case {
    const char* path;
    const char* want;
  };
  const Case cases[] = {
      {"/home/u/icons", "/home"},
      {"/home", "/home"},
      {"/home/", "/home"},
      {"/home2/u", "/"},
      {"/homeless", "/"},
      {"/home/u/data/icons", "/home/u/data"},
      {"/home/u/database", "/home"},
      {"/mnt/my disk/icons", "/mnt/my disk"},
      {"/mnt/my", "/"},
      {"/media/cd", "/media"},
      {"/srv", "/srv"},
      {"/usr/share/icons", "/"},
      {"/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(MountPointOf(c.path, points), c.want) << c.path;
  // With no mount points at all the answer falls back to the root.
  EXPECT_EQ(MountPointOf("/home/u", {}), "/");
}

// A path that starts with "/" gives its mount point with exactly one separator at the end, so "/"
// is not doubled. Any other path gives its first three characters, or all of it if shorter:
// "icons/sub" becomes "ico".
TEST(DriveRoot, MountPointWithSeparatorOrTheWindowsForm) {
  struct Case {
    const char* icon_dir;
    const char* mountinfo;
    const char* want;
  };
  const Case cases[] = {
      {"/home/u/icons", kMountInfo, "/home/"},
      {"/home/u/data", kMountInfo, "/home/u/data/"},
      {"/usr/share/icons", kMountInfo, "/"},
      {"/mnt/my disk/i", kMountInfo, "/mnt/my disk/"},
      {"/anything", "", "/"},
      {"", kMountInfo, ""},               // the current folder
      {"C:\\icons", kMountInfo, "C:\\"},  // a path from Windows names nothing here
      {"ab", kMountInfo, "ab"},
      {"icons/sub", kMountInfo, "ico"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveRoot(c.icon_dir, c.mountinfo), c.want) << c.icon_dir;
}

// Without a table argument the live one is read, so this needs /proc mounted as a file system of
// its own.
TEST(DriveRoot, ReadsThisSystemsMountTable) {
  EXPECT_EQ(DriveRoot("/proc/self/fd"), "/proc/");
  EXPECT_EQ(DriveRoot(""), "");
}

}  // namespace
}  // namespace hoverkin
