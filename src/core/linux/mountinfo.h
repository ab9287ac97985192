// The mount table of /proc/<pid>/mountinfo, and which mount holds a path. The one reader of the
// table: the saver's whole-drive search and the dialog's drive list both stand on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoverkin {

struct MountEntry {
  std::string mount_point;  // absolute, octal escapes decoded, no trailing "/" (except the root)
  std::string fs_type;      // "ext4", "fuse.sshfs", ..., escapes decoded
};

// The entries of a mountinfo text, in its order. A line counts when it has the kernel's form:
// at least six fields, then "-" and the file system type ("36 35 98:0 /mnt1 /mnt/a rw,noatime
// master:1 - ext3 /dev/root rw"), and a mount point that starts with "/". Other lines are
// skipped. The kernel writes space, tab, newline and backslash as "\040", "\011", "\012", "\134";
// a "\" not followed by three such octal digits stays as it is.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// This process's mount table text; empty when it cannot be read.
std::string ReadMountInfo();

// The longest of `mount_points` that holds the absolute `path`: that is the path itself or one
// of its leading folders, whole names compared ("/home" holds "/home", "/home/" and "/home/u",
// not "/home2"); "/" holds every absolute path. Empty when the path is not absolute or none
// holds it. Mount points are taken in the form ParseMountInfo gives them.
std::string MountPointOf(std::string_view path, const std::vector<std::string>& mount_points);

}  // namespace hoverkin
