// The drive a whole-drive icon search covers, as each platform names its drives: on Linux the
// mounted file system holding the folder (its mount point), on Windows the drive letter's root.
#pragma once

#include <string>
#include <string_view>

namespace hoverkin {

// The folder a whole-drive search of `icon_dir` starts in, as a prefix that names are appended
// to ("/" or "/media/usb/" on Linux, "C:\" on Windows); the empty text for the empty text.
std::string DriveRoot(std::string_view icon_dir);

}  // namespace hoverkin
