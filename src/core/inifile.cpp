/*
 * Reads and writes typed settings in an INI file through the profile functions. Values travel as
 * text, so the integer and bool methods convert and then go through ReadString or WriteString.
 * TIniFile writes each value to the file at once, while TIniUpdate gathers them in writes_ until
 * UpdateFile hands them over in one call. A read that finds nothing gives the default; a failed
 * write raises EIniFileError.
 */
#include "inifile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "errors.h"
#include "paths.h"
#include "profile.h"
#include "rtl.h"

namespace hoverkin {

namespace {

std::string BaseName(const std::string& path) {
  // "/" everywhere, and the platform's own separator.
  const auto slash = path.find_last_of(std::string{'/', kPathDelimiter});
  // A path that ends in a separator gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

EIniFileError WriteError(const std::string& path, int reason) {
  // The first text names only the file; the second has the full path and the system's reason for
  // the errno value.
  return EIniFileError(BaseName(path) + " に書き込めません",
                       path + ": " + std::generic_category().message(reason));
}

}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view default_value) const {
  // Still 0 after a failed lookup means no file error, and the default is returned silently.
  int file_error = 0;
  if (auto value = GetPrivateProfileString(section, ident, path_, kMaxValueBytes, &file_error)) {
    return *value;
  }
  // Silent defaults would look like lost settings: say once which file was passed over.
  if (file_error != 0 && !reported_) {
    // Kept per object, so reading many settings through one TIniFile gives one message.
    reported_ = true;
    if (file_error == EFBIG) {
      std::fprintf(stderr,
                   "hoverkin: settings file %s ignored: larger than %zu bytes, so no settings "
                   "file; the defaults are used (OK in the settings dialog writes a new one)\n",
                   path_.c_str(), kMaxProfileBytes);
    } else {
      std::fprintf(stderr, "hoverkin: settings file %s cannot be read: %s; the defaults are used\n",
                   path_.c_str(), std::strerror(file_error));
    }
  }
  return std::string(default_value);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t default_value) const {
  // Text that does not convert to an integer gives default_value, just as a failed lookup can.
  return TryIniTextToInt(ReadString(section, ident, "")).value_or(default_value);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident,
                        bool default_value) const {
  // Any non-zero integer counts as true, so 2 and -1 do as well as the 1 that WriteBool stores.
  return ReadInteger(section, ident, default_value ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  // errno must be read straight after the failed call, before another call can change it.
  if (!WritePrivateProfileString(section, ident, value, path_)) throw WriteError(path_, errno);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniUpdate::WriteString(std::string_view section, std::string_view ident,
                             std::string_view value) {
  // Copied into strings of its own, since the caller's views may be gone by the time UpdateFile
  // runs.
  writes_.push_back({std::string(section), std::string(ident), std::string(value)});
}

void TIniUpdate::WriteInteger(std::string_view section, std::string_view ident,
                              std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniUpdate::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniUpdate::UpdateFile() {
  // Oversized::Replace goes with the message in ReadString, which promises a new file in place of
  // one that is too large. writes_ is not emptied here.
  if (!WritePrivateProfileStrings(writes_, path_, Oversized::Replace)) {
    throw WriteError(path_, errno);
  }
}

}  // namespace hoverkin
