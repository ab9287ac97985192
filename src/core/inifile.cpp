// STUB: replaced by the settings work.
#include "inifile.h"

namespace hoverkin {
std::string TIniFile::ReadString(std::string_view, std::string_view, std::string_view d) const {
  return std::string(d);
}
std::int32_t TIniFile::ReadInteger(std::string_view, std::string_view, std::int32_t d) const {
  return d;
}
bool TIniFile::ReadBool(std::string_view, std::string_view, bool d) const { return d; }
void TIniFile::WriteString(std::string_view, std::string_view, std::string_view) {}
void TIniFile::WriteInteger(std::string_view, std::string_view, std::int32_t) {}
void TIniFile::WriteBool(std::string_view, std::string_view, bool) {}
}  // namespace hoverkin
