/*
 * Finds rows of the settings table by name and passes single values to and from the INI classes,
 * all under kSettingsSection. The static type of the row picks the overload, and with it the typed
 * reader or writer.
 */
#include "settings.h"

#include <stdexcept>

namespace hoverkin {

// The reference is to a constant of static storage, so callers may keep it.
const SettingKey& Setting(std::string_view name) {
  for (const SettingKey* key : kSettingKeys) {
    if (key->name == name) return *key;
  }
  throw std::logic_error("no setting named " + std::string(name));
}

// Only the name and default are passed on; dialog_min and dialog_max are not applied here.
std::int32_t ReadSetting(const TIniFile& ini, const IntegerSetting& key) {
  return ini.ReadInteger(kSettingsSection, key.name, key.default_int);
}

bool ReadSetting(const TIniFile& ini, const BoolSetting& key) {
  // The table holds a Boolean's default as 1 or 0.
  return ini.ReadBool(kSettingsSection, key.name, key.default_int != 0);
}

std::string ReadSetting(const TIniFile& ini, const StringSetting& key) {
  return ini.ReadString(kSettingsSection, key.name, key.default_text);
}

void WriteSetting(TIniFile& ini, const IntegerSetting& key, std::int32_t value) {
  ini.WriteInteger(kSettingsSection, key.name, value);
}

void WriteSetting(TIniFile& ini, const BoolSetting& key, bool value) {
  ini.WriteBool(kSettingsSection, key.name, value);
}

void WriteSetting(TIniFile& ini, const StringSetting& key, std::string_view value) {
  ini.WriteString(kSettingsSection, key.name, value);
}

void WriteSetting(TIniUpdate& save, const IntegerSetting& key, std::int32_t value) {
  save.WriteInteger(kSettingsSection, key.name, value);
}

void WriteSetting(TIniUpdate& save, const BoolSetting& key, bool value) {
  save.WriteBool(kSettingsSection, key.name, value);
}

void WriteSetting(TIniUpdate& save, const StringSetting& key, std::string_view value) {
  save.WriteString(kSettingsSection, key.name, value);
}

}  // namespace hoverkin
