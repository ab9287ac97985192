// The "drives" of the settings dialog: the mounted file systems a user keeps files on, each named
// by its mount point. A path's drive is the mounted file system that holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoverkin {

struct MountEntry {
  std::string mount_point;  // octal escapes (\040 for a space, ...) already decoded
  std::string fs_type;      // "ext4", "fuse.sshfs", ...
};

// The entries of a /proc/<pid>/mountinfo text, in its order. Lines that do not have the form of
// the kernel's mountinfo lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Whether a mount is one where a user keeps files. Kernel and pseudo file systems (proc, sysfs,
// cgroup, devpts, mqueue, debugfs, squashfs images, ...) are not, nor is anything mounted below
// /proc, /sys, /dev or /run (except /run/media, where removable media appear). tmpfs counts only
// as the root or as /tmp, the two places a user may keep files on it; everywhere else it holds
// run-time state. An overlay is the real root of a container, so it counts.
bool IsUserMount(const MountEntry& mount);

// The drives of a mountinfo text: the mount points of the user mounts, sorted, without
// duplicates (stacked mounts), "/" always among them.
std::vector<std::string> DrivesFromMountInfo(std::string_view text);

// DrivesFromMountInfo of this process's mount table, without mount points that are not folders
// (a container's bind-mounted /etc/hosts). Just "/" when the table cannot be read.
std::vector<std::string> MountedDrives();

// The drive of `drives` holding the absolute `path`: the longest one that is the path itself or
// one of its leading folders, whole names compared. Empty when the path is not absolute or no
// drive holds it.
std::string DriveOfPath(const std::vector<std::string>& drives, std::string_view path);

}  // namespace hoverkin
