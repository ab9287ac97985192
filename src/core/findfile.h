// The folder search with its attribute word (linux/findfile.cpp, windows/findfile.cpp).
//
// On Windows the attribute word is the file system's own (FILE_ATTRIBUTE_*: read-only 1, hidden 2,
// system 4, directory 16, archive 32, reparse point 0x400, ...), and Examine makes no difference.
//
// Attribute word of an entry on POSIX (mapped from what Linux reports):
//   faReadOnly  1   the owner-write permission bit is clear
//   faHidden    2   the name starts with "." ("." and ".." themselves are plain folders, 16)
//   faDirectory 16  a directory (never set for a symbolic link)
//   faSymLink   0x400  a symbolic link (the reparse-point flag): never followed
//   faMountPoint 0x2000 a directory on another file system (or mount) than the folder being listed
// So only a plain, visible, writable directory on the same file system has the word 16 exactly.
// An entry that cannot be examined gets the word its listing implies (16 for a folder).
//
// FindFirst reads the whole folder listing at once, so any number of searches can be in progress
// without a handle each. Only the latest search keeps its folder open, until it is closed: a search
// started meanwhile for a folder below it opens just the rest of the path from there, which keeps a
// walk down a deep tree linear (and means that folder is the one listed, even if it was renamed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hoverkin {

inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faAnyFile = 0x3F;
inline constexpr int faSymLink = 0x400;
inline constexpr int faMountPoint = 0x2000;

struct TSearchRec {
  std::string Name;
  int Attr = 0;
  // The listing being walked.
  struct Entry {
    std::string name;
    int attr;
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
  std::uint64_t serial = 0;  // names the search while it keeps its folder open
};

// Starts a search for `pattern`: a folder path followed by "*.*" (or "*.*" alone for the current
// folder); any other pattern lists nothing. Every entry is listed, "." and ".." included, in the
// file system's order, except those carrying hidden 2, system 4, volume 8 or directory 16 when
// `attr` leaves that flag out (faAnyFile excludes nothing). Returns 0 and fills rec.Name/rec.Attr
// with the first entry, or non-zero when there is nothing to list or the folder cannot be read.
// A folder path longer than PATH_MAX is still opened (walked a piece at a time).
//
// Examine::FoldersOnly skips the one system call per entry that a file's read-only flag costs:
// entries the listing marks as neither folder nor of unknown type then carry only hidden and link
// flags. A file's word is never exactly faDirectory either way, so a search that only asks whether
// an entry is a plain folder sees no difference.
enum class Examine { AllEntries, FoldersOnly };
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec,
              Examine examine = Examine::AllEntries);
// The next entry: 0 and rec filled, or non-zero at the end.
int FindNext(TSearchRec& rec);
// Ends the search (frees the listing); harmless on a search that never started.
void FindClose(TSearchRec& rec);

}  // namespace hoverkin
