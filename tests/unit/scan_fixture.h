// Folders built on disk at test time (links, modes and pipes cannot live in git): a temporary
// folder that removes itself however deep it grows, small file writers, a tiny valid icon, and the
// file system's own listing order to compare scans against.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "uniquefd.h"

namespace hoverkin::testing {

// Removes `root` and everything below it without recursion and without paths longer than one
// name: it walks down by handle and back up through "..", making read-only folders writable.
inline void RemoveTree(const std::string& root) {
  UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    ::unlink(root.c_str());
    return;
  }
  std::vector<std::string> down;  // the names from root to fd
  for (;;) {
    std::string subfolder;
    int removed = 0;
    if (DIR* dir = ::fdopendir(::openat(fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
      while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode)) {
          subfolder = name;
          break;
        }
        if (::unlinkat(fd.get(), name.c_str(), 0) == 0) ++removed;
      }
      ::closedir(dir);
    }
    if (!subfolder.empty()) {
      ::fchmodat(fd.get(), subfolder.c_str(), 0700, 0);
      UniqueFd child(
          ::openat(fd.get(), subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!child) return;  // cannot go in: leave it rather than loop
      fd = std::move(child);
      down.push_back(subfolder);
      continue;
    }
    if (removed > 0) continue;  // removing while listing may have hidden some: list again
    if (down.empty()) break;
    UniqueFd parent(::openat(fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fd.reset();
    if (!parent) return;
    if (::unlinkat(parent.get(), down.back().c_str(), AT_REMOVEDIR) != 0) {
      return;  // something here cannot be removed: leave it rather than loop
    }
    down.pop_back();
    fd = std::move(parent);
  }
  fd.reset();
  ::rmdir(root.c_str());
}

// A fresh folder under the system's temporary folder (or `base`), removed with all its content at
// the end.
class TempDir {
 public:
  TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}
  explicit TempDir(const std::string& base) {
    std::string templ = base + "/hoverkin-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
  }
  ~TempDir() { RemoveTree(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

inline void MakeFolder(const std::string& path, mode_t mode = 0755) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

inline void MakeLink(const std::string& target, const std::string& path) {
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

// A 32x32 icon file with one 1-bit image: every pixel opaque and of colour 0x00RRGGBB `colour`.
inline std::vector<std::uint8_t> TinyIco(std::uint32_t colour) {
  std::vector<std::uint8_t> out;
  const auto u8 = [&out](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
  const auto u16 = [&u8](unsigned v) { u8(v & 0xFF), u8(v >> 8); };
  const auto u32 = [&u16](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  const unsigned image_size = 40 + 2 * 4 + 32 * 4 + 32 * 4;
  u16(0), u16(1), u16(1);                             // icon file, one image
  u8(32), u8(32), u8(2), u8(0), u16(1), u16(1);       // 32x32, 2 colours, 1 plane, 1 bit
  u32(image_size), u32(6 + 16);                       // its size and where it starts
  u32(40), u32(32), u32(64), u16(1), u16(1), u32(0);  // header: height counts both masks
  u32(32 * 4 * 2), u32(0), u32(0), u32(0), u32(0);    // sizes, resolution, palette counts
  u32(0);                                             // palette 0: black
  u8(colour & 0xFF), u8((colour >> 8) & 0xFF), u8((colour >> 16) & 0xFF), u8(0);  // palette 1
  for (int row = 0; row < 32; ++row) u32(0xFFFFFFFFu);  // XOR: every pixel colour 1
  for (int row = 0; row < 32; ++row) u32(0);            // AND: every pixel opaque
  return out;
}

// A folder in memory when the system has one (/dev/shm): deep trees are created and removed there
// in a fraction of the time a disk with online discard takes.
inline std::string FastTempBase() {
  struct stat st {};
  if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path().string();
}

// The entries of `folder` in the order the file system lists them, "." and ".." left out.
inline std::vector<std::string> ListingOrder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

// Builds `depth` nested folders all called `name` below `root` (by handle, so the depth is not
// limited by PATH_MAX) and writes `leaf` (when not empty) as an empty file in the deepest one.
inline void MakeChain(const std::string& root, int depth, const std::string& name,
                      const std::string& leaf) {
  UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(fd);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::mkdirat(fd.get(), name.c_str(), 0755), 0) << "level " << i;
    fd = UniqueFd(::openat(fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd) << "level " << i;
  }
  if (!leaf.empty()) {
    const UniqueFd file(::openat(fd.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(file);
  }
}

}  // namespace hoverkin::testing
