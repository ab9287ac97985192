// TIniFile: the settings file reached one key at a time. It holds nothing but the file's path;
// every call reads or writes the file on disk, nothing is cached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hoverkin {

class TIniFile {
 public:
  // Remembers the path; touches no file.
  explicit TIniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // The value text (at most kMaxValueBytes, a whole path) when the key is present (an empty value
  // reads as ""), else `default_value`.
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
};

}  // namespace hoverkin
