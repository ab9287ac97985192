/*
 * Turns the kernel's mount table into the list of mount points offered as drives, and finds the
 * one that holds a path. Text flows one way: lines are split into fields, the mount point and type
 * are unescaped, mounts of no use to a user are dropped, and the rest is sorted and made unique.
 * Only MountedDrives touches the system; the other functions work on the text or list they are
 * given.
 */
#include "drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace hoverkin {
namespace {

// The kernel writes space, tab, newline and backslash in paths as \ and three octal digits.
std::string DecodeOctalEscapes(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash without three valid digits after it is kept as it stands. The first digit stops
    // at 3 so that the value fits a byte: \040 gives 0*64 + 4*8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// The fields are views into `line`, whose text must outlive them. Runs of spaces count as one
// separator, so no field is empty.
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

// The "/" check keeps whole names apart: "/running" is not under "/run". A folder of "/" matches
// little but itself, so callers treat the root separately.
bool IsUnder(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

constexpr std::array<std::string_view, 24> kPseudoFileSystems = {
    "proc",       "sysfs",     "cgroup",    "cgroup2",    "devpts",      "devtmpfs",
    "mqueue",     "debugfs",   "tracefs",   "securityfs", "pstore",      "bpf",
    "autofs",     "hugetlbfs", "configfs",  "fusectl",    "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",      "selinuxfs", "squashfs",   "fuse.portal", "fuse.gvfsd-fuse",
};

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
    // The number of optional fields varies, so the type is found from the "-" and not by a fixed
    // index. Six fields must come before it, which also makes fields[4] valid.
    if (dash == fields.end() || dash - fields.begin() < 6 || dash + 1 == fields.end()) continue;
    if (!fields[4].starts_with('/')) continue;
    // Decoding comes after splitting; otherwise an escaped space in a mount point would cut it in
    // two.
    mounts.push_back({DecodeOctalEscapes(fields[4]), DecodeOctalEscapes(*(dash + 1))});
  }
  return mounts;
}

bool IsUserMount(const MountEntry& mount) {
  const std::string_view point = mount.mount_point;
  if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), mount.fs_type) !=
      kPseudoFileSystems.end()) {
    return false;
  }
  // Decided before the path rules, so a tmpfs below /run/media is not counted either.
  if (mount.fs_type == "tmpfs" || mount.fs_type == "ramfs") return point == "/" || point == "/tmp";
  if (IsUnder(point, "/proc") || IsUnder(point, "/sys") || IsUnder(point, "/dev")) return false;
  if (IsUnder(point, "/run") && !IsUnder(point, "/run/media")) return false;
  return true;
}

std::vector<std::string> DrivesFromMountInfo(std::string_view text) {
  // The root is put in first, so it is there even for an empty text; a second "/" from the table
  // goes with the duplicates.
  std::vector<std::string> drives{"/"};
  for (const auto& mount : ParseMountInfo(text)) {
    if (IsUserMount(mount)) drives.push_back(mount.mount_point);
  }
  std::sort(drives.begin(), drives.end());
  drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
  return drives;
}

std::vector<std::string> MountedDrives() {
  std::ifstream file("/proc/self/mountinfo");
  std::ostringstream text;
  if (file) text << file.rdbuf();
  std::vector<std::string> drives = DrivesFromMountInfo(text.str());
  std::erase_if(drives, [](const std::string& drive) {
    struct stat st {};
    // "/" is kept without asking stat, so the list is never empty.
    return drive != "/" && (stat(drive.c_str(), &st) != 0 || !S_ISDIR(st.st_mode));
  });
  return drives;
}

std::string DriveOfPath(const std::vector<std::string>& drives, std::string_view path) {
  if (!path.starts_with('/')) return {};
  std::string best;
  for (const auto& drive : drives) {
    // IsUnder would not find "/home" under "/", hence the separate test. With drives "/" and
    // "/home", the path "/home/a" gives "/home" and "/homes" gives "/".
    const bool holds = drive == "/" || IsUnder(path, drive);
    if (holds && drive.size() > best.size()) best = drive;
  }
  return best;
}

}  // namespace hoverkin
