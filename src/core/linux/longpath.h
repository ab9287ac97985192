// Opening by a path of any length: the kernel takes at most PATH_MAX bytes in one call, so a longer
// path is walked in pieces cut at separators, each opened relative to the one before (the folder
// search walks down a tree of any depth, and what it finds there must open too).
#pragma once

#include <string>

namespace hoverkin {

// openat(base_fd, path, flags) for a `path` of any length (relative to `base_fd`, or absolute);
// the new descriptor, or -1 with errno set (ENAMETOOLONG for one name longer than the kernel
// allows).
int OpenLongPath(int base_fd, const std::string& path, int flags);

}  // namespace hoverkin
