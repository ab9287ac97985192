// The settings file: where it lives and its ten keys, as one table that the saver, the dialog and
// the tests share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hoverkin {

inline constexpr std::string_view kSettingsFileName = "Hoverkin.INI";
inline constexpr std::string_view kSettingsSection = "Hoverkin";

// $XDG_CONFIG_HOME/Hoverkin.INI when XDG_CONFIG_HOME is set to an absolute path, else
// $HOME/.config/Hoverkin.INI (the password database's home folder when HOME is unset).
std::string SettingsFilePath();

enum class SettingType { Integer, Boolean, String };

struct SettingKey {
  std::string_view name;
  SettingType type;
  std::int32_t default_int;       // Integer and Boolean keys (Boolean: 1 true, 0 false)
  std::string_view default_text;  // String keys
  std::int32_t dialog_min;        // the range the dialog limits a loaded value to
  std::int32_t dialog_max;
};

// The ten keys in the order the dialog writes them.
inline constexpr std::array<SettingKey, 10> kSettingKeys = {{
    {"Speed", SettingType::Integer, 60, "", 0, 100},
    {"SpeedGear", SettingType::Integer, 0, "", -1, 1},
    {"StopOnKey", SettingType::Boolean, 1, "", 0, 1},
    {"StopOnMouseMove", SettingType::Boolean, 1, "", 0, 1},
    {"StopOnMouseClick", SettingType::Boolean, 1, "", 0, 1},
    {"IconSelect", SettingType::Integer, 0, "", -1, 2},
    {"IconDir", SettingType::String, 0, "", 0, 0},
    {"BackState", SettingType::Integer, 1, "", -1, 4},
    {"Footmark", SettingType::Integer, 0, "", -1, 1},
    {"ActivePage", SettingType::String, 0, "TabSheet4", 0, 0},
}};

// The entry of kSettingKeys named `name` (exact); a programming error if there is none.
const SettingKey& Setting(std::string_view name);

}  // namespace hoverkin
