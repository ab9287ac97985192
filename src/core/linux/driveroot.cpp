// Drives on a POSIX system: a whole-drive search starts at the mount holding the folder.
#include "drive.h"
#include "mountinfo.h"
#include "paths.h"

namespace hoverkin {

const char kPathDelimiter = '/';

std::string DriveRoot(std::string_view icon_dir) {
  return DriveRoot(icon_dir, ReadMountInfo());
}

}  // namespace hoverkin
