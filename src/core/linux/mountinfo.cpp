/*
 * Turns the kernel's mount table text into entries and picks the mount that holds a path.
 * ReadMountInfo fetches the text, ParseMountInfo cuts it into lines and fields, and MountPointOf
 * works on mount points alone. The fields are views into the text, so it must outlive the parsing;
 * the entries own their strings.
 */
#include "mountinfo.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "paths.h"

namespace hoverkin {
namespace {

std::string DecodeOctalEscapes(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      // Three digits of one byte: the first at most 3.
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. Skipping the digits keeps a decoded
        // backslash from starting another escape: "\134040" becomes the text "\040".
        out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    pos = end;
  }
  return fields;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto fields = SplitFields(text.substr(pos, end - pos));
    pos = end + 1;
    // id, parent id, major:minor, root, mount point, options, optional fields..., "-", type, ...
    const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // An index of at least 6 for the "-" also guarantees that fields[4] exists.
    if (dash == fields.end() || dash - fields.begin() < 6 || dash + 1 == fields.end()) continue;
    // Decoded only after the split, or a space in a folder name would cut the mount point in two.
    std::string point = DecodeOctalEscapes(fields[4]);
    if (!point.starts_with('/')) continue;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    mounts.push_back({std::move(point), DecodeOctalEscapes(*(dash + 1))});
  }
  return mounts;
}

std::string ReadMountInfo() {
  std::ifstream file("/proc/self/mountinfo");
  std::ostringstream text;
  // Files under /proc report a size of 0, so the text is streamed to its end.
  if (file) text << file.rdbuf();
  return text.str();
}

std::string MountPointOf(std::string_view path, const std::vector<std::string>& mount_points) {
  if (!path.starts_with('/')) return {};
  const std::string* best = nullptr;
  for (const std::string& point : mount_points) {
    // For "/home/u", "/home" (5) beats "/" (1) in whatever order they come.
    if (point.starts_with('/') && IsPathUnder(path, point) &&
        (best == nullptr || point.size() > best->size()))
      best = &point;
  }
  return best ? *best : std::string();
}

}  // namespace hoverkin
