#include "settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace hoverkin {

std::string SettingsFilePath() {
  std::string folder;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/";
    }
    folder = std::string(home) + "/.config";
  }
  return folder + "/" + std::string(kSettingsFileName);
}

const SettingKey& Setting(std::string_view name) {
  for (const SettingKey* key : kSettingKeys) {
    if (key->name == name) return *key;
  }
  throw std::logic_error("no setting named " + std::string(name));
}

std::int32_t ReadSetting(const TIniFile& ini, const IntegerSetting& key) {
  return ini.ReadInteger(kSettingsSection, key.name, key.default_int);
}

bool ReadSetting(const TIniFile& ini, const BoolSetting& key) {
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

}  // namespace hoverkin
