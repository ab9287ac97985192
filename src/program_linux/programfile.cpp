/*
 * Splits the target of the /proc/self/exe link at its last slash, reading the link afresh on each
 * call.
 */
#include "programfile.h"

#include <unistd.h>

namespace hoverkin {

namespace {

// readlink writes no terminating zero, so its count sets the length; failure gives an empty path.
std::string ProgramFilePath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<std::size_t>(n));
}

}  // namespace

// An empty path has no slash; "/opt/a/b" gives "/opt/a".
std::string ProgramFolder() {
  const std::string path = ProgramFilePath();
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Without a slash, npos + 1 wraps to 0, keeping the whole path.
std::string ProgramFileName() {
  const std::string path = ProgramFilePath();
  return path.empty() ? "hoverkin" : path.substr(path.find_last_of('/') + 1);
}

}  // namespace hoverkin
