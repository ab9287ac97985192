// The "drive" of a folder on Linux: the file system that holds it, named by its mount point.
// A whole-drive icon search starts at that mount point and, since the folder search marks other
// file systems, never leaves it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoverkin {

// The mount points of /proc/self/mountinfo text (the fifth field of each line), with the kernel's
// octal escapes ("\040" space, "\011" tab, "\012" newline, "\134" backslash) decoded. Lines that
// do not have five fields are skipped.
std::vector<std::string> ParseMountPoints(std::string_view mountinfo);

// The longest mount point that is a prefix of the absolute `path` on a component boundary
// ("/home" holds "/home" and "/home/u" but not "/home2"); "/" when none is.
std::string MountPointOf(std::string_view path, const std::vector<std::string>& mount_points);

// The folder a whole-drive search of `icon_dir` starts in, as a prefix that names are appended
// to: for an absolute path, its mount point with a trailing "/" ("/" for the root file system);
// for the empty text, the empty text (the current folder); for any other text, its first three
// characters, the Windows form ("C:\icons" gives "C:\", which names no folder here).
std::string DriveRoot(std::string_view icon_dir, std::string_view mountinfo);

// DriveRoot with the running system's mount table (the root alone if it cannot be read).
std::string DriveRoot(std::string_view icon_dir);

}  // namespace hoverkin
