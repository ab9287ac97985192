/*
 * Checks two steps that work together: turning the text of a mount table into mount points and
 * file system types, and finding the mount point that holds a path. The lookup tests feed on the
 * parser's own output for the shared tables, so a parsing error shows up there too. One test reads
 * the running system's table and therefore asks only for entries that a Linux system has.
 */
#include "mountinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mount_tables.h"

namespace hoverkin {
namespace {

using testing::kDesktopMountInfo;
using testing::kSmallMountInfo;
using Strings = std::vector<std::string>;

// Keeps the table's order and its duplicates, so the desktop table yields "/home" twice and the
// lookup has to cope with that.
Strings MountPoints(std::string_view text) {
  Strings points;
  for (const auto& mount : ParseMountInfo(text)) points.push_back(mount.mount_point);
  return points;
}

TEST(ParseMountInfo, MountPointsWithEscapesDecodedAndNoTrailingSeparator) {
  // The table writes "/media/" and "/mnt/my\040disk"; the list expects "/media" and a real space.
  // "broken line" and the empty line add no entry, and the last line counts without a newline.
  const Strings want = {
      "/proc",  "/",   "/home", "/home/u/data", "/mnt/my disk", "/mnt/tab\tand\\slash",
      "/media", "/srv"};
  EXPECT_EQ(MountPoints(kSmallMountInfo), want);
  EXPECT_EQ(MountPoints(""), Strings{});
  // An escape cut short by the end of the field, or beyond one byte, stays as it is.
  EXPECT_EQ(MountPoints("1 2 3 / /a\\04 rw - ext4 x rw"), Strings{"/a\\04"});
  // Octal 400 is 256, one more than a byte holds, so the four characters stay as text.
  EXPECT_EQ(MountPoints("1 2 3 / /a\\400 rw - ext4 x rw"), Strings{"/a\\400"});
}

TEST(ParseMountInfo, FileSystemTypeAfterTheOptionalTags) {
  const auto mounts = ParseMountInfo(
      "36 35 98:0 /mnt1 /mnt/a\\040b\\011c\\134d rw,noatime master:1 shared:2 - ext3 /dev/r rw\n"
      "37 35 98:0 / /no/optional/fields rw - xfs /dev/s rw\n"
      "garbage line\n"
      "38 35 98:0 / /missing/dash rw ext4 /dev/t rw\n"
      "39 35 98:0 / /missing/type rw -\n"
      "41 35 98:0 / relative rw - ext4 /dev/v rw\n"
      "1 2 3 / /too/few - ext4 /dev/w rw\n"
      "\n"
      "40 35 98:0 / /last/line/without/newline rw - btrfs /dev/u rw");
  // Of the nine lines only the first, second and last are whole mounts.
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].mount_point, "/mnt/a b\tc\\d");
  EXPECT_EQ(mounts[0].fs_type, "ext3");
  EXPECT_EQ(mounts[1].mount_point, "/no/optional/fields");
  EXPECT_EQ(mounts[1].fs_type, "xfs");
  EXPECT_EQ(mounts[2].mount_point, "/last/line/without/newline");
  EXPECT_EQ(mounts[2].fs_type, "btrfs");
}

TEST(ParseMountInfo, ReadsThisSystemsTable) {
  const Strings points = MountPoints(ReadMountInfo());
  EXPECT_NE(std::find(points.begin(), points.end(), "/"), points.end());
  EXPECT_NE(std::find(points.begin(), points.end(), "/proc"), points.end());
}

TEST(MountPointOf, LongestHolderOnAComponentBoundary) {
  const Strings small = MountPoints(kSmallMountInfo);
  const Strings desktop = MountPoints(kDesktopMountInfo);
  struct Case {
    // A reference, so both lists must outlive the table of cases.
    const Strings& points;
    const char* path;
    const char* want;
  };
  const Case cases[] = {
      {small, "/home/u/icons", "/home"},
      {small, "/home", "/home"},
      {small, "/home/", "/home"},
      {small, "/home2/u", "/"},
      {small, "/homeless", "/"},
      {small, "/home/u/data/icons", "/home/u/data"},
      {small, "/home/u/database", "/home"},
      {small, "/mnt/my disk/icons", "/mnt/my disk"},
      {small, "/mnt/my", "/"},
      {small, "/media/cd", "/media"},
      {small, "/srv", "/srv"},
      {small, "/usr/share/icons", "/"},
      {small, "/", "/"},
      {desktop, "/home/ann/icons", "/home"},
      {desktop, "/homework/icons", "/"},
      {desktop, "/media/ann/My Disk/x", "/media/ann/My Disk"},
      {desktop, "/run/user/1000/gvfs/x", "/run/user/1000/gvfs"},
      // Not absolute: no mount holds it.
      {desktop, "home/ann", ""},
      {desktop, "", ""},
      {desktop, "C:\\ICONS", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MountPointOf(c.path, c.points), c.want) << c.path;
  EXPECT_EQ(MountPointOf("/etc", {"/home"}), "");
  EXPECT_EQ(MountPointOf("/home/u", {}), "");
  // An empty entry is a prefix of every path and "home" is not absolute; neither may win over
  // "/home".
  EXPECT_EQ(MountPointOf("/home/u", {"", "home", "/home"}), "/home");
}

}  // namespace
}  // namespace hoverkin
