#include "inifile.h"

#include <cerrno>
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
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view default_value) const {
  if (auto value = GetPrivateProfileString(section, ident, path_, kMaxValueBytes)) return *value;
  return std::string(default_value);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t default_value) const {
  return TryIniTextToInt(ReadString(section, ident, "")).value_or(default_value);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident,
                        bool default_value) const {
  return ReadInteger(section, ident, default_value ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  if (!WritePrivateProfileString(section, ident, value, path_)) {
    const int reason = errno;
    throw EIniFileError(BaseName(path_) + " に書き込めません",
                        path_ + ": " + std::generic_category().message(reason));
  }
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

}  // namespace hoverkin
