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
enum class SwitchForm { None, Number, Text, Flag, Choice };

struct SettingKey {
  std::string_view name;
  SettingType type;
  std::int32_t default_int;       // Integer and Boolean keys (Boolean: 1 true, 0 false)
  std::string_view default_text;  // String keys
  std::int32_t dialog_min;        // the range the dialog limits a loaded value to
  std::int32_t dialog_max;
  std::string_view summary;  // what the key means, for the documentation (README, man page)
  // The command-line switch that overrides the key for one run: "--option VALUE" (a number, a
  // text, or one of `choices`, whose position is the value), or "--option" / "--no-option" (1/0).
  SwitchForm switch_form = SwitchForm::None;
  std::string_view option;
  std::string_view choices;  // SwitchForm::Choice: the words for 0, 1, 2... separated by blanks
};

// The ten keys in the order the dialog writes them.
inline constexpr std::array<SettingKey, 10> kSettingKeys = {{
    {"Speed", SettingType::Integer, 60, "", 0, 100,
     "shortest time of one frame in milliseconds (0 fast to 100 slow)", SwitchForm::Number, "speed",
     ""},
    {"SpeedGear", SettingType::Integer, 0, "", -1, 1,
     "motion style: 0 brisk (whole steps), any other value leisurely (a fifth of the step)",
     SwitchForm::Choice, "gear", "brisk leisurely"},
    {"StopOnKey", SettingType::Boolean, 1, "", 0, 1, "a key press ends the saver", SwitchForm::Flag,
     "stop-on-key", ""},
    {"StopOnMouseMove", SettingType::Boolean, 1, "", 0, 1,
     "moving the mouse ends the saver (after its first ten frames)", SwitchForm::Flag,
     "stop-on-mouse-move", ""},
    {"StopOnMouseClick", SettingType::Boolean, 1, "", 0, 1, "a left click ends the saver",
     SwitchForm::Flag, "stop-on-mouse-click", ""},
    {"IconSelect", SettingType::Integer, 0, "", -1, 2,
     "icon source: 0 built-in icons only, 1 also the .ico files of IconDir, 2 also those of every "
     "folder on the file system holding IconDir",
     SwitchForm::Choice, "icons", "builtin folder drive"},
    {"IconDir", SettingType::String, 0, "", 0, 0, "the icon folder (a full path)", SwitchForm::Text,
     "icon-dir", ""},
    {"BackState", SettingType::Integer, 1, "", -1, 4,
     "backdrop: 0 the desktop unchanged, 1 dimmed, 2 darker, 3 black, 4 negative",
     SwitchForm::Choice, "backdrop", "unchanged dim darker black negative"},
    {"Footmark", SettingType::Integer, 0, "", -1, 1, "trails: 0 none, any other value trails",
     SwitchForm::Flag, "trails", ""},
    {"ActivePage", SettingType::String, 0, "TabSheet4", 0, 0,
     "the page the settings dialog opens on (read by the dialog only)", SwitchForm::None, "", ""},
}};

// The entry of kSettingKeys named `name` (exact); a programming error if there is none.
const SettingKey& Setting(std::string_view name);

}  // namespace hoverkin
