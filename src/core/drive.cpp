/*
 * Turns a folder into the prefix a whole-drive search starts from. The mount table is cut into
 * lines, the fifth field of each is decoded, and the longest mount point holding the folder wins.
 * Nothing is cached: the one-argument form reads the table again on each call.
 */
#include "drive.h"

#include <fstream>
#include <sstream>

namespace hoverkin {

namespace {

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // All three digits must lie inside the field; a shorter escape is copied as it stands. "\040"
    // gives 0 * 64 + 4 * 8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ParseMountPoints(std::string_view mountinfo) {
  std::vector<std::string> points;
  while (!mountinfo.empty()) {
    const std::size_t end = mountinfo.find('\n');
    std::string_view line = mountinfo.substr(0, end);
    // The last line may lack a newline: npos + 1 wraps to 0, which would yield the same text
    // forever, so the rest is emptied instead.
    mountinfo = end == std::string_view::npos ? std::string_view() : mountinfo.substr(end + 1);

    std::string_view field;
    int index = 0;
    while (index < 5) {
      const std::size_t start = line.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t stop = line.find(' ');
      field = line.substr(0, stop);
      line.remove_prefix(field.size());
      ++index;
    }
    if (index == 5) points.push_back(Unescape(field));
  }
  return points;
}

std::string MountPointOf(std::string_view path, const std::vector<std::string>& mount_points) {
  std::string_view best = "/";
  for (const std::string& point : mount_points) {
    std::string_view p(point);
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    if (p.empty() || p.front() != '/' || p.size() <= best.size()) continue;
    if (!path.starts_with(p)) continue;
    // The length test comes first, so the index into `path` stays in range.
    if (path.size() == p.size() || path[p.size()] == '/') best = p;
  }
  return std::string(best);
}

std::string DriveRoot(std::string_view icon_dir, std::string_view mountinfo) {
  if (icon_dir.empty()) return {};
  if (icon_dir.front() != '/') return std::string(icon_dir.substr(0, 3));
  std::string root = MountPointOf(icon_dir, ParseMountPoints(mountinfo));
  // MountPointOf returns at least "/", so back() has a character to read.
  if (root.back() != '/') root += '/';
  return root;
}

std::string DriveRoot(std::string_view icon_dir) {
  std::ifstream file("/proc/self/mountinfo");
  std::ostringstream text;
  text << file.rdbuf();
  return DriveRoot(icon_dir, text.str());
}

}  // namespace hoverkin
