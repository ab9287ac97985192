// Drives on Windows: drive letters; a whole-drive search starts at the drive's root ("C:\").
#include "driveroot.h"

#include "paths.h"

namespace hoverkin {

const char kPathDelimiter = '\\';

std::string DriveRoot(std::string_view icon_dir) {
  return std::string(icon_dir.substr(0, 3));
}

}  // namespace hoverkin
