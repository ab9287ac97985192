// The private-profile (INI) text file: read one key, write one key in place.
//
// Reading: section and key names match without regard to ASCII case, surrounding blanks of the
// requested names ignored. In the file, blanks before "[" and just inside the brackets are ignored;
// a section name ends at the first "]" (or the line's end). Blanks around a key name and its value
// are stripped; a line whose key starts with ";" never matches; a value in matching single or
// double quotes loses the outer pair. The first occurrence of a section, and of a key within it,
// wins. LF and CRLF line ends are both read; a UTF-8 byte-order mark at the very start is no part
// of the first line. Reading never creates or changes the file.
//
// Writing: an existing key's value is replaced where it stands; a missing key is added after the
// last entry of its section; a missing section is appended as "[name]" at the end; a missing file
// is created, and so is its folder. Every other line is kept byte for byte, a byte-order mark
// included. New lines end as the file's first line does (LF in a file without one).
// A value with blanks or a pair of quotes at its ends is written in double quotes, so that it reads
// back unchanged. What could not be read back as this one key is refused: a line break (CR or
// LF) in the section, key or value, "]" in the section, "=" in the key, an empty key, a key that
// starts with ";" or "[", and a value longer than kMaxValueBytes.
// The new text is written to a temporary file beside the old one, flushed to disk and renamed over
// it, so a crash or a full disk never leaves a torn or empty file. Where the folder takes no new
// file (a writable file in a folder we may not write), the file is rewritten in place instead,
// with room reserved first and the text flushed to disk. Writers lock the file from reading it to
// replacing it, so writers at the same time lose none of each other's keys; a write also removes
// the temporary files of writers killed half way. A file whose owner-write permission is off is
// read-only, as the platform's read-only attribute is: refused for every user, root included.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fileio.h"

namespace hoverkin {

// The longest value a read returns whole: PATH_MAX, so that any folder path the system can open
// reads back as it was written.
inline constexpr std::size_t kMaxValueBytes = 4096;

// The largest file that is read as a settings file: it holds ten short keys.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{1} << 20;

// The value of `key` in `section` of the file at `path`, cut to its first `max_bytes` bytes;
// nothing when the file, the section or the key is missing or the file cannot be read. A file of
// more than kMaxProfileBytes is no settings file: it reads as missing, and a single write to it is
// refused. `file_error`, when given, is set to why the file itself could not be read (EFBIG for
// one too large, EACCES, EISDIR...), or to 0 when it was read or is simply missing.
std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   const std::string& path,
                                                   std::size_t max_bytes = kMaxValueBytes,
                                                   int* file_error = nullptr);

// One key's new value, for WritePrivateProfileStrings.
struct ProfileWrite {
  std::string section, key, value;
};

// Writes `value` for `key` in `section`. Returns false (and leaves the old file as it was) when the
// new text cannot be written, when the old file is read-only, not writable for us (EACCES) or too
// large (EFBIG), when the names or the value are refused (errno EINVAL), or when the value is
// longer than a read returns whole (ENAMETOOLONG); errno tells why.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);

// The writes of `writes`, in their order, as one rewrite: the file is locked once and replaced
// once, and then holds exactly what WritePrivateProfileString of each in turn would have left.
// Other writers see all of them or none. When one of them is refused (as WritePrivateProfileString
// refuses it) or the file cannot be written, nothing is written: false, errno telling why. With
// Oversized::Replace, a file of more than kMaxProfileBytes is no reason to fail: the writes start
// from an empty file and replace it.
bool WritePrivateProfileStrings(std::span<const ProfileWrite> writes, const std::string& path,
                                Oversized oversized = Oversized::Refuse);

}  // namespace hoverkin
