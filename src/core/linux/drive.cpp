/*
 * Turns mount-table text into drive names. One path considers every mount and picks the one
 * holding a given folder; the other filters mounts by type and then by place, sorts them and drops
 * those that are not folders. Only MountedDrives reads the live table; the rest work on the text
 * they are given.
 */
#include "drive.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "paths.h"

namespace hoverkin {
namespace {

constexpr std::array<std::string_view, 24> kPseudoFileSystems = {
    "proc",       "sysfs",     "cgroup",    "cgroup2",    "devpts",      "devtmpfs",
    "mqueue",     "debugfs",   "tracefs",   "securityfs", "pstore",      "bpf",
    "autofs",     "hugetlbfs", "configfs",  "fusectl",    "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",      "selinuxfs", "squashfs",   "fuse.portal", "fuse.gvfsd-fuse",
};

}  // namespace

std::string DriveRoot(std::string_view icon_dir, std::string_view mountinfo) {
  if (icon_dir.empty()) return {};
  if (icon_dir.front() != '/') return std::string(icon_dir.substr(0, 3));
  std::vector<std::string> points;
  for (auto& mount : ParseMountInfo(mountinfo)) points.push_back(std::move(mount.mount_point));
  std::string root = MountPointOf(icon_dir, points);
  // "/mnt/usb" becomes "/mnt/usb/", while "/" stays single and an empty result becomes "/".
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

bool IsUserMount(const MountEntry& mount) {
  const std::string_view point = mount.mount_point;
  if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), mount.fs_type) !=
      kPseudoFileSystems.end()) {
    return false;
  }
  // Decided before the path tests, so a tmpfs below /run/media is refused although its path would
  // pass.
  if (mount.fs_type == "tmpfs" || mount.fs_type == "ramfs") return point == "/" || point == "/tmp";
  if (IsPathUnder(point, "/proc") || IsPathUnder(point, "/sys") || IsPathUnder(point, "/dev"))
    return false;
  if (IsPathUnder(point, "/run") && !IsPathUnder(point, "/run/media")) return false;
  return true;
}

std::vector<std::string> DrivesFromMountInfo(std::string_view text) {
  std::vector<std::string> drives{"/"};
  for (auto& mount : ParseMountInfo(text)) {
    if (IsUserMount(mount)) drives.push_back(std::move(mount.mount_point));
  }
  // unique drops only neighbouring duplicates, so the sort must come first; it also merges the
  // initial "/" with the table's own.
  std::sort(drives.begin(), drives.end());
  drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
  return drives;
}

std::vector<std::string> MountedDrives() {
  std::vector<std::string> drives = DrivesFromMountInfo(ReadMountInfo());
  std::erase_if(drives, [](const std::string& drive) {
    std::error_code error;
    // With `error` passed, a mount point that cannot be examined is dropped instead of throwing.
    return drive != "/" && !std::filesystem::is_directory(drive, error);
  });
  return drives;
}

}  // namespace hoverkin
