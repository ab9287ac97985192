#include "longpath.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>

#include "uniquefd.h"

namespace hoverkin {

int OpenLongPath(int base_fd, const std::string& path, int flags) {
  if (path.size() < PATH_MAX) return ::openat(base_fd, path.c_str(), flags);
  UniqueFd base;
  std::size_t pos = 0;
  while (path.size() - pos >= PATH_MAX) {
    // The last separator that keeps this piece within the limit; a piece keeps its separator.
    const std::size_t cut = path.rfind('/', pos + PATH_MAX - 2);
    if (cut == std::string::npos || cut < pos) {
      errno = ENAMETOOLONG;  // one name longer than any the kernel allows
      return -1;
    }
    const std::string piece = path.substr(pos, cut - pos + 1);
    const int next = ::openat(base.get() >= 0 ? base.get() : base_fd, piece.c_str(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) return -1;
    base.reset(next);
    pos = cut + 1;
  }
  const std::string rest = pos < path.size() ? path.substr(pos) : std::string(".");
  return ::openat(base.get(), rest.c_str(), flags);
}

}  // namespace hoverkin
