// Whole-file access on a POSIX file system.
#include "fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace hoverkin {

namespace {

// The whole file and its status, or nothing (errno set) as ReadRegularFile says.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes,
                                         struct stat* st_out = nullptr) {
  // Only a regular file is opened: opening a FIFO or a device can block or act on it. The open is
  // non-blocking and checked again, should the file have been replaced meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    errno = !S_ISREG(st.st_mode) ? (S_ISDIR(st.st_mode) ? EISDIR : EINVAL) : EFBIG;
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    // The size is checked as the file is read too: it may be growing.
    if (n > 0) content.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 || content.size() > max_bytes) {
      const int err = n < 0 ? errno : EFBIG;
      ::close(fd);
      errno = err;
      return std::nullopt;
    }
  }
  ::close(fd);
  if (st_out) *st_out = st;
  return content;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p: every missing folder on the way, with the default permissions.
bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file that a write replaces: a symbolic link's target, so that a linked settings file stays
// linked.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string target(real);
      std::free(real);
      return target;
    }
  }
  return path;
}

// Writes `content` to a new file beside `target`, flushes it and renames it over `target`. The
// new file takes the old one's permissions (and owner, where allowed). On failure the temporary
// file is gone and errno tells why.
bool ReplaceFile(const std::string& target, std::string_view content, const struct stat* old) {
  const std::string folder = FolderOf(target);
  const auto slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // A name no other writer uses at the same time: this process, and a count within it.
  static unsigned serial = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(++serial) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = WriteAll(fd, content);
  if (ok && old) {
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
    }
    ok = ::fchmod(fd, old->st_mode & 07777) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = err;
    return false;
  }
  // Make the rename itself durable; the data is already safe, so a failure here is not fatal.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes) {
  return ReadWholeFile(path, max_bytes);
}

bool RewriteFile(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(std::string_view old_text)>& update) {
  const std::string target = WriteTarget(path);
  struct stat old_stat {};
  std::string content;
  bool existed = false;
  if (auto old = ReadWholeFile(target, max_bytes, &old_stat)) {
    content = std::move(*old);
    existed = true;
    // The rename needs only the folder's permission; a file its owner made read-only stays so.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  } else if (!MakeFolders(FolderOf(target))) {
    return false;
  }
  return ReplaceFile(target, update(content), existed ? &old_stat : nullptr);
}

}  // namespace hoverkin
