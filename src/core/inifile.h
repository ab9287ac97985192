// TIniFile: the settings file reached one key at a time. It holds nothing but the file's path;
// every call reads or writes the file on disk, nothing is cached. TIniUpdate: the writes of one
// save, applied to the file at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile.h"

namespace hoverkin {

class TIniFile {
 public:
  // Remembers the path; touches no file.
  explicit TIniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // The value text (at most kMaxValueBytes, a whole path) when the key is present (an empty value
  // reads as ""), else `default_value`. A file that is there but cannot be read (one too large to
  // be a settings file among them) reads as missing; the first such read of this TIniFile says on
  // stderr which file and why.
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view default_value) const;
  // ReadString with "" as default, then the integer rule (TryIniTextToInt); `default_value` when
  // the key is missing, empty or does not convert.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                           std::int32_t default_value) const;
  // ReadInteger with 1 or 0 as default; non-zero is true.
  bool ReadBool(std::string_view section, std::string_view ident, bool default_value) const;

  // Write the value; a failed write raises EIniFileError "<file name> に書き込めません" (the file
  // name without its folder), its reason the file's path and the system's reason. The file then
  // keeps its old text.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);

 private:
  std::string path_;
  mutable bool reported_ = false;  // the file's read failure has been told
};

// The writes of one save: kept in their order, then applied by UpdateFile as one rewrite of the
// file, which ends as the same writes through TIniFile one after another would leave it. Other
// writers and readers see all of them or none; a file too large to be a settings file is replaced.
class TIniUpdate {
 public:
  // Remembers the path; touches no file.
  explicit TIniUpdate(std::string path) : path_(std::move(path)) {}

  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);

  // Applies the writes. A failure raises EIniFileError as TIniFile's writes do; the file then keeps
  // its old text, every key of it.
  void UpdateFile();

 private:
  std::string path_;
  std::vector<ProfileWrite> writes_;
};

}  // namespace hoverkin
