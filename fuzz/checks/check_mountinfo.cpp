#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input_checks.h"
#include "mountinfo.h"

namespace hoverkin::fuzzing {

namespace {

// A field as the kernel writes it: space, tab, newline and backslash in octal.
std::string Escape(std::string_view field) {
  std::string out;
  for (const char c : field) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      const auto byte = static_cast<unsigned char>(c);
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string CheckMountInfoInput(Input data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());

  // Any text: what comes out has the promised form.
  const auto mounts = ParseMountInfo(text);
  if (mounts.size() > static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1) {
    return "more mounts than lines";
  }
  std::vector<std::string> points;
  for (const auto& m : mounts) {
    const std::string& p = m.mount_point;
    if (!p.starts_with('/')) return "a mount point not absolute";
    if (p.size() > 1 && p.back() == '/') return "a mount point with a trailing /";
    points.push_back(p);
  }
  // Each of these looks through every mount: on the first 64 only, so that a table of
  // thousands of mounts costs no more than a few lookups each.
  for (const auto& p : std::span(points).first(std::min<std::size_t>(points.size(), 64))) {
    if (MountPointOf(p, points) != p) return "a mount point not its own holder";
    const std::string inside = MountPointOf(p + (p == "/" ? "x" : "/x"), points);
    if (inside != p && !(inside.size() > p.size() && inside.starts_with(p))) {
      return "a path below a mount point held by a shorter one";
    }
  }
  // Any path: the answer holds it, and is the longest that does.
  const std::string path(text.substr(0, std::min<std::size_t>(text.find('\n'), 256)));
  const std::string holder = MountPointOf(path, points);
  const auto holds = [&](const std::string& p) {
    return path.starts_with('/') && (p == "/" || (path.starts_with(p) && (path.size() == p.size() ||
                                                                          path[p.size()] == '/')));
  };
  if (!holder.empty() && std::find(points.begin(), points.end(), holder) == points.end()) {
    return "a holder that is no mount point";
  }
  for (const auto& p : points) {
    if (holds(p) && p.size() > holder.size()) return "a longer holder was passed over";
  }
  if (!holder.empty() && !holds(holder)) return "a holder that does not hold the path";

  // A line written from the input's text as the kernel would: the mount point and type read back.
  // The first line of the input names the mount point, the second the type.
  const auto first_end = text.find('\n');
  if (first_end == std::string_view::npos) return "";
  const std::string_view rest = text.substr(first_end + 1);
  const std::string_view type = rest.substr(0, rest.find('\n'));
  std::string point = "/" + std::string(text.substr(0, first_end));
  if (type.empty()) return "";
  const std::string line =
      "36 35 98:0 / " + Escape(point) + " rw,noatime shared:1 - " + Escape(type) + " /dev/x rw\n";
  const auto read = ParseMountInfo(std::string(text) + "\n" + line);
  while (point.size() > 1 && point.back() == '/') point.pop_back();
  if (read.empty() || read.back().mount_point != point || read.back().fs_type != type) {
    return "a kernel-written line did not read back";
  }
  return "";
}

}  // namespace hoverkin::fuzzing
