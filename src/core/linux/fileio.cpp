// Whole-file access on a POSIX file system.
//
// Writers lock the file itself (flock, exclusive) from before they read it until the new text is
// in place, so that two writers never both change the old text and one loses the other's change.
// Locked readers take a shared lock, so that they never see a file rewritten in place half way.
// The lock belongs to one inode: a writer that waited on the file that another one then replaced
// starts again on the new file.
#include "fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <limits>
#include <utility>

#include "longpath.h"
#include "uniquefd.h"

namespace hoverkin {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses anything but a regular file before it is opened: opening a FIFO or a device can block
// or act on it.
bool IsRegularOrMissing(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISREG(st.st_mode)) return true;
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

// flock, again after a signal. A file system without locks (ENOLCK, EOPNOTSUPP) is written
// unlocked rather than not at all.
void Lock(int fd, int operation) {
  while (::flock(fd, operation) != 0 && errno == EINTR) {
  }
}

// The rest of the open file `fd`, whose size was `st`, at most `max_bytes` (else EFBIG).
std::optional<std::string> ReadAll(int fd, const struct stat& st, std::size_t max_bytes) {
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    errno = EFBIG;
    return std::nullopt;
  }
  std::string content;
  // Mostly the file is as large as it was said to be: one read takes it, and asking for a byte
  // more tells that it ends there.
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > 0) {
    content.resize(size + 1);
    ssize_t n;
    do {
      n = ::read(fd, content.data(), size + 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return std::nullopt;
    content.resize(static_cast<std::size_t>(n));
    // A regular file's read falls short only at its end (also where it shrank meanwhile).
    if (static_cast<std::size_t>(n) <= size) return content;
    if (content.size() > max_bytes) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return content;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // The size is checked as the file is read too: it may be growing.
    content.append(buffer, static_cast<std::size_t>(n));
    if (content.size() > max_bytes) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
}

// The whole file `path`, relative to the folder `dir_fd`, or nothing as ReadRegularFile says; with
// `lock`, under a shared lock.
std::optional<std::string> ReadWholeFileAt(int dir_fd, const std::string& path,
                                           std::size_t max_bytes, bool lock) {
  struct stat named {};
  if (::fstatat(dir_fd, path.c_str(), &named, 0) != 0) return std::nullopt;
  // Anything but a regular file is refused before it is opened: opening a FIFO or a device can
  // block or act on it.
  if (!S_ISREG(named.st_mode)) {
    errno = S_ISDIR(named.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  // An empty file holds nothing to read (the icon search meets many of them): no need to open it.
  if (!lock && named.st_size == 0) return std::string();
  const UniqueFd fd(::openat(dir_fd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return std::nullopt;
  if (lock) Lock(fd.get(), LOCK_SH);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  return ReadAll(fd.get(), st, max_bytes);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

// The file that a write replaces: the end of a chain of symbolic links, so that a linked settings
// file stays linked (also when the link's target does not exist yet).
std::string WriteTarget(const std::string& path) {
  std::string target = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return target;
    link.resize(static_cast<std::size_t>(n));
    target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
  }
  return target;  // a loop: opening it fails with ELOOP
}

// The settings file opened for a rewrite and locked against every other writer.
struct LockedFile {
  UniqueFd fd;
  struct stat st {};
  bool created = false;  // it did not exist: this write made it, empty
};

// Opens (or creates, with its folders) the regular file `target` for reading and writing and
// locks it. errno tells why not: EACCES for a file we may not write, among others.
std::optional<LockedFile> OpenLocked(const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat named {};
    if (!IsRegularOrMissing(target, named)) return std::nullopt;
    LockedFile file;
    file.fd = UniqueFd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.fd && errno == ENOENT) {
      if (!MakeFolders(FolderOf(target))) return std::nullopt;
      file.fd = UniqueFd(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!file.fd && errno == EEXIST) continue;  // another writer made it first
      file.created = true;
    }
    if (!file.fd) return std::nullopt;
    Lock(file.fd.get(), LOCK_EX);
    struct stat now {};
    if (::fstat(file.fd.get(), &file.st) != 0) return std::nullopt;
    if (!S_ISREG(file.st.st_mode)) {
      errno = EINVAL;
      return std::nullopt;
    }
    // Still the file at that name: no other writer replaced or removed it while we waited.
    if (::stat(target.c_str(), &now) == 0 && SameFile(now, file.st)) return file;
  }
  errno = EAGAIN;
  return std::nullopt;
}

// Writes `content` to a new file beside `target`, flushes it and renames it over `target`. The
// new file takes the old one's permissions (and owner, where allowed). On failure the temporary
// file is gone and errno tells why.
bool ReplaceFile(const std::string& target, std::string_view content, const struct stat& old) {
  const std::string folder = FolderOf(target);
  const std::string base = BaseOf(target);
  // A name no other writer uses at the same time: this process, and a count within it.
  static std::atomic<unsigned> serial = 0;
  std::string temp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temp = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(++serial) + ".tmp";
    fd = UniqueFd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd && errno != EEXIST) return false;
  }
  if (!fd) return false;

  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  const bool ok = WriteAll(fd.get(), content) && ::fchmod(fd.get(), old.st_mode & 07777) == 0 &&
                  ::fsync(fd.get()) == 0 && fd.close() == 0 &&
                  ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    return false;
  }
  // Make the rename itself durable; the data is already safe, so a failure here is not fatal.
  if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) {
    ::fsync(dir.get());
  }
  return true;
}

// Rewrites the locked file where it stands: for a file we may write in a folder where we may not
// make or rename files. Room for a longer text is reserved first, so that a full disk fails
// before the old text is touched; the new text is on the disk before the lock goes.
bool RewriteInPlace(const LockedFile& file, std::string_view content) {
  const int fd = file.fd.get();
  const auto size = static_cast<off_t>(content.size());
  if (size > file.st.st_size) {
    if (const int err = ::posix_fallocate(fd, 0, size); err != 0 && err != EOPNOTSUPP) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd, file.st.st_size);
      errno = err;
      return false;
    }
  }
  return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, content) && ::ftruncate(fd, size) == 0 &&
         ::fsync(fd) == 0;
}

// The process that made a temporary file of ours, ".<base>.<pid>.<count>.tmp".
std::optional<pid_t> TemporaryFileOwner(std::string_view name, std::string_view base) {
  // Built by appending: GCC 12 at -O3 sees a false overlap in operator+ here.
  std::string prefix(1, '.');
  prefix.append(base).append(1, '.');
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return std::nullopt;
  name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  const auto dot = name.find('.');
  const std::string_view pid = name.substr(0, dot), count = name.substr(dot + 1);
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == s.npos;
  };
  if (dot == std::string_view::npos || !digits(pid) || !digits(count)) return std::nullopt;
  const long long value = std::stoll(std::string(pid));
  if (value <= 0 || value > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return static_cast<pid_t>(value);
}

// A writer killed between making its temporary file and renaming it leaves the file behind. A
// temporary file of ours is stale once its process is gone, or (should the process number have
// been taken again) once it is ten minutes old. Called under the lock, when no writer of this
// file is half way.
void RemoveStaleTemporaries(const std::string& target) {
  constexpr time_t kStaleSeconds = 10 * 60;
  DIR* dir = ::opendir(FolderOf(target).c_str());
  if (!dir) return;
  const std::string base = BaseOf(target);
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const auto pid = TemporaryFileOwner(entry->d_name, base);
    struct stat st {};
    if (!pid || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
      continue;
    }
    const bool gone = ::kill(*pid, 0) != 0 && errno == ESRCH;
    if (gone || now - st.st_mtime > kStaleSeconds) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// A file whose owner has taken the write permission away is read-only, as the platform's
// read-only attribute is, for every user, root included (root may write it regardless).
bool ReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes) {
  return ReadWholeFileAt(AT_FDCWD, path, max_bytes, false);
}

std::optional<std::string> ReadFoundFile(const std::string& path, std::size_t max_bytes) {
  // The folder of this thread's last file: most files come right after others of their folder,
  // or of the folder above it.
  struct LastFolder {
    std::string path;  // with its trailing "/"
    UniqueFd fd;
  };
  thread_local LastFolder last;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) {
    return ReadWholeFileAt(AT_FDCWD, path, max_bytes, false);
  }
  const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
  if (last.fd && folder == last.path) {
    auto content = ReadWholeFileAt(last.fd.get(), name, max_bytes, false);
    // Not there: the folder kept open may have been removed since, and another made in its place.
    if (content || errno != ENOENT) return content;
  } else if (last.fd && folder.size() > last.path.size() && folder.starts_with(last.path)) {
    // Below the last folder: only the rest of the path (a doubled "/" would make it absolute).
    const std::size_t from = folder.find_first_not_of('/', last.path.size());
    const int fd = from == std::string::npos ? ::fcntl(last.fd.get(), F_DUPFD_CLOEXEC, 0)
                                             : OpenLongPath(last.fd.get(), folder.substr(from),
                                                            O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      last.fd.reset(fd);
      last.path = folder;
      return ReadWholeFileAt(last.fd.get(), name, max_bytes, false);
    }
  }
  last.fd.reset(OpenLongPath(AT_FDCWD, folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!last.fd) return std::nullopt;
  last.path = folder;
  return ReadWholeFileAt(last.fd.get(), name, max_bytes, false);
}

std::optional<std::string> ReadRewrittenFile(const std::string& path, std::size_t max_bytes) {
  return ReadWholeFileAt(AT_FDCWD, path, max_bytes, true);
}

bool RewriteFile(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(std::string_view old_text)>& update,
                 Oversized oversized) {
  const std::string target = WriteTarget(path);
  auto file = OpenLocked(target);
  if (!file) return false;
  if (!file->created && ReadOnly(file->st)) {
    errno = EACCES;
    return false;
  }
  auto old_text = ReadAll(file->fd.get(), file->st, max_bytes);
  if (!old_text && errno == EFBIG && oversized == Oversized::Replace) old_text.emplace();
  if (!old_text) return false;
  const std::string text = update(*old_text);
  RemoveStaleTemporaries(target);
  bool ok = ReplaceFile(target, text, file->st);
  // No new file can go into the folder (no permission, or a sticky folder and someone else's
  // file): the file itself takes the text.
  if (!ok && (errno == EACCES || errno == EPERM)) ok = RewriteInPlace(*file, text);
  if (!ok && file->created) {
    const int err = errno;
    ::unlink(target.c_str());
    errno = err;
  }
  return ok;
}

}  // namespace hoverkin
