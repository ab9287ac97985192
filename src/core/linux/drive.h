// Drives on Linux: a drive is a mounted file system, named by its mount point.
//
// The saver's whole-drive search starts at the mount point of the file system that holds the
// stored folder, chosen among ALL mounts (the folder search marks other file systems, so the
// search never leaves it). The settings dialog offers only the mounts a user keeps files on. For
// a folder on such a mount both name the same drive; they differ only for folders inside a
// kernel or run-time file system (/run/user/1000, /dev/shm), which the dialog shows on "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driveroot.h"
#include "mountinfo.h"

namespace hoverkin {

// The folder a whole-drive search of `icon_dir` starts in, as a prefix that names are appended
// to: for an absolute path, the mount point holding it (MountPointOf over every entry of the
// `mountinfo` text) with a trailing "/" ("/" when none holds it); for the empty text, the empty
// text (the current folder); for any other text, its first three characters, the Windows form
// ("C:\icons" gives "C:\", which names no folder here).
std::string DriveRoot(std::string_view icon_dir, std::string_view mountinfo);

// DriveRoot (driveroot.h) is the above with this process's mount table (the root alone if it
// cannot be read).

// Whether a mount is one where a user keeps files. Kernel and pseudo file systems (proc, sysfs,
// cgroup, devpts, mqueue, debugfs, squashfs images, ...) are not, nor is anything mounted below
// /proc, /sys, /dev or /run (except /run/media, where removable media appear). tmpfs counts only
// as the root or as /tmp, the two places a user may keep files on it; everywhere else it holds
// run-time state. An overlay is the real root of a container, so it counts.
bool IsUserMount(const MountEntry& mount);

// The dialog's drives of a mountinfo text: the mount points of the user mounts, sorted, without
// duplicates (stacked mounts), "/" always among them.
std::vector<std::string> DrivesFromMountInfo(std::string_view text);

// DrivesFromMountInfo of this process's mount table, without mount points that are not folders
// (a container's bind-mounted /etc/hosts). Just "/" when the table cannot be read.
std::vector<std::string> MountedDrives();

}  // namespace hoverkin
