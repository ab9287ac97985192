// The INI text, parsed line by line on every call; see profile.h for the rules.
#include "profile.h"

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
#include <functional>
#include <limits>
#include <utility>

namespace hoverkin {

namespace {

// Blanks around names and values: space, tab, vertical tab, form feed, and a stray carriage return.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// One line of the file: [begin, end) is its text without the line end, `next` where the next
// line starts (the end of the file for an unterminated last line).
struct Line {
  std::size_t begin, end, next;
};

enum class LineKind { Blank, Comment, Header, Entry };

struct Parsed {
  LineKind kind;
  std::string_view name;   // Header: the section name; Entry: the key (empty without "=")
  std::string_view value;  // Entry: the raw value, blanks stripped, quotes kept
  bool has_equals = false;
};

Parsed ParseLine(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty()) return {LineKind::Blank, {}, {}};
  if (t.front() == '[') {
    std::string_view name = t.substr(1);
    if (auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
    return {LineKind::Header, Trim(name), {}};
  }
  if (t.front() == ';') return {LineKind::Comment, {}, {}};
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {LineKind::Entry, {}, {}, false};
  return {LineKind::Entry, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true};
}

// Editors on some systems put a UTF-8 byte-order mark before the first line; it is no part of
// that line, and a rewrite keeps it where it is.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Where the first line starts.
std::size_t TextStart(std::string_view content) {
  return content.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
}

// Calls `visit(line, parsed)` for each line in order until it returns false.
template <typename Visit>
void ForEachLine(std::string_view content, Visit visit) {
  std::size_t pos = TextStart(content);
  while (pos < content.size()) {
    const auto lf = content.find('\n', pos);
    const std::size_t next = lf == std::string_view::npos ? content.size() : lf + 1;
    std::size_t end = lf == std::string_view::npos ? content.size() : lf;
    if (end > pos && content[end - 1] == '\r') --end;
    const Line line{pos, end, next};
    if (!visit(line, ParseLine(content.substr(pos, end - pos)))) return;
    pos = next;
  }
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Where a key stands in the file, as the reader sees it: the first section of that name and the
// first entry of that key in it.
struct Location {
  bool section_found = false;
  std::size_t header_next = 0;     // just after the section's header line
  std::optional<Line> key_line;    // the key's line, if present
  std::optional<Line> last_entry;  // the section's last entry, if any
  std::string_view raw_value;      // the key's value, blanks stripped, quotes kept
};

Location Locate(std::string_view content, std::string_view section, std::string_view key) {
  Location loc;
  bool inside = false;
  ForEachLine(content, [&](const Line& line, const Parsed& p) {
    if (p.kind == LineKind::Header) {
      if (inside) return false;  // only the first section of the name counts
      if (SameName(p.name, section)) {
        inside = true;
        loc.section_found = true;
        loc.header_next = line.next;
      }
      return true;
    }
    if (!inside || p.kind != LineKind::Entry) return true;
    loc.last_entry = line;
    if (!loc.key_line && p.has_equals && SameName(p.name, key)) {
      loc.key_line = line;
      loc.raw_value = p.value;
    }
    return true;
  });
  return loc;
}

// A settings file holds ten short keys; anything this large is not one, and reading it whole on
// every access would cost unbounded memory and time.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// The file on disk ---------------------------------------------------------------------------
//
// Writers lock the settings file itself (flock, exclusive) from before they read it until the
// new text is in place, so that two writers never both change the old text and one loses the
// other's key. Readers take a shared lock, so that they never see a file rewritten in place half
// way. The lock belongs to one inode: a writer that waited on the file that another one then
// replaced starts again on the new file.

// Owns one file descriptor; closing keeps errno, so a failure's reason survives the clean-up.
class OwnedFd {
 public:
  explicit OwnedFd(int fd = -1) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~OwnedFd() {
    if (fd_ < 0) return;
    const int saved = errno;
    ::close(fd_);
    errno = saved;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now, reporting a failure (lost data on some file systems).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses anything but a regular file before it is opened: opening a FIFO or a device can block
// or act on it.
bool IsRegularOrMissing(const std::string& path) {
  struct stat st {};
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

// The rest of the open file `fd`, whose size was `st`, at most kMaxFileBytes (else EFBIG).
std::optional<std::string> ReadAll(int fd, const struct stat& st) {
  if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
    errno = EFBIG;
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return content;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // The size is checked as the file is read too: it may be growing.
    content.append(buffer, static_cast<std::size_t>(n));
    if (content.size() > kMaxFileBytes) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
}

// The whole file, or nothing when it is missing, unreadable, not a regular file or larger than
// kMaxFileBytes (EFBIG). errno tells why.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  if (!IsRegularOrMissing(path)) return std::nullopt;
  const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return std::nullopt;
  Lock(fd.get(), LOCK_SH);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  return ReadAll(fd.get(), st);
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
  OwnedFd fd;
  struct stat st {};
  bool created = false;  // it did not exist: this write made it, empty
};

// Opens (or creates, with its folders) the regular file `target` for reading and writing and
// locks it. errno tells why not: EACCES for a file we may not write, among others.
std::optional<LockedFile> OpenLocked(const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!IsRegularOrMissing(target)) return std::nullopt;
    LockedFile file;
    file.fd = OwnedFd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.fd && errno == ENOENT) {
      if (!MakeFolders(FolderOf(target))) return std::nullopt;
      file.fd = OwnedFd(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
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
  OwnedFd fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temp = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(++serial) + ".tmp";
    fd = OwnedFd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd && errno != EEXIST) return false;
  }
  if (!fd) return false;

  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  const bool ok = WriteAll(fd.get(), content) && ::fchmod(fd.get(), old.st_mode & 07777) == 0 &&
                  ::fsync(fd.get()) == 0 && fd.Close() &&
                  ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    return false;
  }
  // Make the rename itself durable; the data is already safe, so a failure here is not fatal.
  if (const OwnedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) {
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
  prefix.append(base).push_back('.');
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

// Rewrites the file at `path` (through symbolic links): its text (empty when it is missing; it
// and its folders are then created) goes through `update`, and the result replaces it: as a new
// file renamed over it where the folder allows, else in place. False, with the old file as it
// was and errno set, when it cannot be read, is read-only or the new text cannot be written.
bool RewriteFile(const std::string& path,
                 const std::function<std::string(std::string_view old_text)>& update) {
  const std::string target = WriteTarget(path);
  auto file = OpenLocked(target);
  if (!file) return false;
  if (!file->created && ReadOnly(file->st)) {
    errno = EACCES;
    return false;
  }
  const auto old_text = ReadAll(file->fd.get(), file->st);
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

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// The value as it goes into the file: quoted when the reader would otherwise strip something
// from it (outer blanks, or an outer pair of quotes), so that it reads back unchanged.
std::string FileValue(std::string_view value) {
  const bool outer_blank = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (outer_blank || Unquote(value).size() != value.size()) {
    return std::string(1, '"').append(value).append(1, '"');
  }
  return std::string(value);
}

// The line end the file already uses, that of its first line; LF for a file without one.
std::string_view LineEndOf(std::string_view content) {
  const auto lf = content.find('\n');
  return lf != std::string_view::npos && lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
}

// What ends the line before `at` when a new line is put there: nothing after a complete line,
// the rest of a CRLF after a lone CR, else a whole line end.
std::string_view LineBreakBefore(std::string_view content, std::size_t at, std::string_view eol) {
  if (at <= TextStart(content) || content[at - 1] == '\n') return "";
  if (content[at - 1] == '\r' && eol == "\r\n") return "\n";
  return eol;
}

// `content` with `key` set to `value` in `section`: the key's line replaced where it stands, else
// a new line after the section's last entry, else the section appended at the end. New lines end
// as the file's lines do.
std::string WithEntry(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
  const std::string entry = std::string(key) + "=" + FileValue(value);
  const std::string_view eol = LineEndOf(content);
  const Location loc = Locate(content, section, key);
  std::string updated;
  if (loc.key_line) {
    updated.append(content.substr(0, loc.key_line->begin)).append(entry);
    updated.append(content.substr(loc.key_line->end));
  } else if (loc.section_found) {
    // After the section's last entry, or right after its header when it has none.
    const std::size_t at = loc.last_entry ? loc.last_entry->next : loc.header_next;
    updated.append(content.substr(0, at)).append(LineBreakBefore(content, at, eol));
    updated.append(entry).append(eol).append(content.substr(at));
  } else {
    updated.append(content).append(LineBreakBefore(content, content.size(), eol));
    updated.append("[").append(section).append("]").append(eol).append(entry).append(eol);
  }
  return updated;
}

}  // namespace

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   const std::string& path, std::size_t max_bytes) {
  const auto content = ReadWholeFile(path);
  if (!content) return std::nullopt;
  const Location loc = Locate(*content, Trim(section), Trim(key));
  if (!loc.key_line) return std::nullopt;
  std::string_view value = Unquote(loc.raw_value);
  if (value.size() > max_bytes) value = value.substr(0, max_bytes);
  return std::string(value);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
  section = Trim(section);
  key = Trim(key);
  // Refuse what could not be read back as this one key: a line break would start a new line (a
  // new key or section), "]" would end the section name early, "=" would end the key early, and a
  // key starting with ";" or "[" would be a comment or a section header.
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos || key.empty() ||
      HasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == ';' ||
      key.front() == '[' || HasLineBreak(value) || path.empty()) {
    errno = EINVAL;
    return false;
  }
  if (value.size() > kMaxValueBytes) {
    errno = ENAMETOOLONG;
    return false;
  }

  return RewriteFile(
      path, [&](std::string_view old_text) { return WithEntry(old_text, section, key, value); });
}

}  // namespace hoverkin
