// The folder search: one listing read whole through getdents64, each entry's attribute word taken
// from statx relative to the open folder, so that a long path is walked once per folder, not once
// per entry.
#include "findfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "longpath.h"
#include "paths.h"
#include "uniquefd.h"

namespace hoverkin {

namespace {

constexpr std::string_view kAllEntries = "*.*";
// The flags a search mask can leave out; every other entry is always listed.
constexpr int kExcludable = faHidden | faSysFile | faVolumeID | faDirectory;

// Opens `folder` for listing, relative to `base` ("" is `base` itself), however long its path.
int OpenFolder(int base_fd, const std::string& folder) {
  constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (folder.empty()) return ::openat(base_fd, ".", kListFlags);
  return OpenLongPath(base_fd, folder, kListFlags);
}

// The folder of the latest search, kept open until that search is closed, so that a search of one
// of its subfolders opens only the part of the path below it: a walk down a tree of any depth then
// costs one short open per folder. It is the only handle the searches keep.
struct LatestFolder {
  std::string path;
  UniqueFd fd;
  std::uint64_t owner = 0;   // the serial of the search that opened it
  std::uint64_t serial = 0;  // the last serial handed out
  void Drop() {
    fd.reset();
    owner = 0;
    path.clear();
  }
  // The part of `folder` below the kept one, when `folder` lies on or below it.
  bool Below(const std::string& folder, std::string& rest) const {
    // Only at a separator: "/a/b" + "c/" is the folder "/a/bc", not below "/a/b".
    if (!fd || folder.size() < path.size() || !IsPathUnder(folder, path)) return false;
    rest = folder.substr(path.size());
    // Opened relative to the kept folder: a leading separator ("/a/b" + "/c/", or a doubled one
    // in "/a/" + "/c/") would make it absolute.
    if (!path.empty()) rest.erase(0, rest.find_first_not_of('/'));
    return true;
  }
};
thread_local LatestFolder latest;

struct Where {
  std::uint32_t dev_major = 0, dev_minor = 0;
  bool has_mnt_id = false;
  std::uint64_t mnt_id = 0;
};

Where WhereOf(const struct statx& st) {
  return {st.stx_dev_major, st.stx_dev_minor, (st.stx_mask & STATX_MNT_ID) != 0, st.stx_mnt_id};
}

bool SameMount(const Where& a, const Where& b) {
  if (a.dev_major != b.dev_major || a.dev_minor != b.dev_minor) return false;
  return !(a.has_mnt_id && b.has_mnt_id) || a.mnt_id == b.mnt_id;
}

constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_MNT_ID;
// Never follow the entry, never trigger an automount, never wait for a network file system.
constexpr int kStatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;

int AttrFromType(unsigned char d_type) {
  if (d_type == DT_DIR) return faDirectory;
  if (d_type == DT_LNK) return faSymLink;
  return 0;
}

int AttrOf(int dir_fd, const Where& folder, const char* name, unsigned char d_type,
           Examine examine) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return faDirectory;
  const int hidden = name[0] == '.' ? faHidden : 0;
  // A link's own mode is always rwxrwxrwx on Linux, so its type alone gives its word.
  if (d_type == DT_LNK) return faSymLink | hidden;
  if (examine == Examine::FoldersOnly && d_type != DT_DIR && d_type != DT_UNKNOWN) return hidden;

  struct statx st {};
  if (::statx(dir_fd, name, kStatxFlags, kStatxMask, &st) != 0) {
    // Gone since the listing, or no search permission: what the listing itself says.
    return AttrFromType(d_type) | hidden;
  }
  int attr = hidden;
  if (S_ISLNK(st.stx_mode)) return faSymLink | hidden;
  if (S_ISDIR(st.stx_mode)) {
    attr |= faDirectory;
    if (!SameMount(WhereOf(st), folder)) attr |= faMountPoint;
  }
  if ((st.stx_mode & S_IWUSR) == 0) attr |= faReadOnly;
  return attr;
}

// Appends every entry of the open folder to `out`; false when the folder cannot be read.
bool ReadListing(int fd, Examine examine, std::vector<TSearchRec::Entry>& out) {
  struct statx self {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, kStatxMask, &self) != 0) return false;
  const Where folder = WhereOf(self);

  alignas(8) static thread_local std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) return !out.empty();  // a folder that fails midway keeps what was read
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      out.push_back({entry->d_name, AttrOf(fd, folder, entry->d_name, entry->d_type, examine)});
    }
  }
}

}  // namespace

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec, Examine examine) {
  FindClose(rec);
  std::string_view view(pattern);
  if (!view.ends_with(kAllEntries)) return ENOENT;
  const std::string folder(view.substr(0, view.size() - kAllEntries.size()));

  std::string rest;
  const int fd =
      latest.Below(folder, rest) ? OpenFolder(latest.fd.get(), rest) : OpenFolder(AT_FDCWD, folder);
  if (fd < 0) return errno != 0 ? errno : ENOENT;
  UniqueFd listing(fd);
  if (!ReadListing(fd, examine, rec.entries)) {
    FindClose(rec);
    return EIO;
  }

  const int excluded = ~attr & kExcludable;
  if (excluded != 0) {
    std::erase_if(rec.entries,
                  [excluded](const TSearchRec::Entry& e) { return (e.attr & excluded) != 0; });
  }
  const int result = FindNext(rec);
  if (result != 0) {
    FindClose(rec);
    return result;
  }
  latest.Drop();
  latest.path = folder;
  latest.fd = std::move(listing);
  latest.owner = rec.serial = ++latest.serial;
  return 0;
}

void FindClose(TSearchRec& rec) {
  if (rec.serial != 0 && latest.owner == rec.serial) latest.Drop();
  rec.serial = 0;
  rec.entries.clear();
  rec.entries.shrink_to_fit();
  rec.next = 0;
}

}  // namespace hoverkin
