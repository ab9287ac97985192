// The settings file: where it lives and its ten keys, as one table that the saver, the dialog and
// the tests share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "inifile.h"

namespace hoverkin {

inline constexpr std::string_view kSettingsFileName = "Hoverkin.INI";
inline constexpr std::string_view kSettingsSection = "Hoverkin";

// $XDG_CONFIG_HOME/Hoverkin.INI when XDG_CONFIG_HOME is set to an absolute path, else
// $HOME/.config/Hoverkin.INI (the password database's home folder when HOME is unset).
std::string SettingsFilePath();

enum class SettingType { Integer, Boolean, String };
enum class SwitchForm { None, Number, Text, Flag, Choice };

// One row of the table. The typed rows below (IntegerSetting, BoolSetting, StringSetting) fill it;
// ReadSetting and WriteSetting take the typed row, so a key is read and written only as its type.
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
  // What the switch does, in the switch's own words (--help, the man page); `summary` tells the
  // settings file's values instead.
  std::string_view switch_text;
};

// The command-line switch of a row: how it is written and the words of a choice.
struct SettingSwitch {
  SwitchForm form = SwitchForm::None;
  std::string_view option;
  std::string_view choices;
  std::string_view text;
};

struct IntegerSetting : SettingKey {
  constexpr IntegerSetting(std::string_view key_name, std::int32_t default_value, std::int32_t min,
                           std::int32_t max, std::string_view meaning, SettingSwitch sw = {})
      : SettingKey{key_name,  SettingType::Integer, default_value, "", min, max, meaning, sw.form,
                   sw.option, sw.choices,           sw.text} {}
};

struct BoolSetting : SettingKey {
  constexpr BoolSetting(std::string_view key_name, bool default_value, std::string_view meaning,
                        SettingSwitch sw = {})
      : SettingKey{key_name,
                   SettingType::Boolean,
                   default_value ? 1 : 0,
                   "",
                   0,
                   1,
                   meaning,
                   sw.form,
                   sw.option,
                   sw.choices,
                   sw.text} {}
};

struct StringSetting : SettingKey {
  constexpr StringSetting(std::string_view key_name, std::string_view default_value,
                          std::string_view meaning, SettingSwitch sw = {})
      : SettingKey{key_name, SettingType::String, 0,          default_value, 0, 0, meaning,
                   sw.form,  sw.option,           sw.choices, sw.text} {}
};

// The ten keys: name, default, the dialog's range, meaning, the switch that overrides it.
inline constexpr IntegerSetting kSpeed{
    "Speed",
    60,
    0,
    100,
    "shortest time of one frame in milliseconds (0 fast to 100 slow)",
    {SwitchForm::Number, "speed", "",
     "each frame lasts at least N milliseconds: 0 is the fastest, the dialog's slowest is 100"}};
inline constexpr IntegerSetting kSpeedGear{
    "SpeedGear",
    0,
    -1,
    1,
    "motion style: 0 brisk (whole steps), any other value leisurely (a fifth of the step)",
    {SwitchForm::Choice, "gear", "brisk leisurely",
     "brisk: the icons move in whole steps; leisurely: a fifth of a step each frame"}};
inline constexpr BoolSetting kStopOnKey{
    "StopOnKey",
    true,
    "a key press ends the saver",
    {SwitchForm::Flag, "stop-on-key", "", "a key press ends the saver, or (--no-) it does not"}};
inline constexpr BoolSetting kStopOnMouseMove{
    "StopOnMouseMove",
    true,
    "moving the mouse ends the saver (after its first ten frames)",
    {SwitchForm::Flag, "stop-on-mouse-move", "",
     "moving the mouse ends the saver once its first ten frames are over, or (--no-) it does "
     "not"}};
inline constexpr BoolSetting kStopOnMouseClick{"StopOnMouseClick",
                                               true,
                                               "a left click ends the saver",
                                               {SwitchForm::Flag, "stop-on-mouse-click", "",
                                                "a left click ends the saver, or (--no-) it does "
                                                "not"}};
inline constexpr IntegerSetting kIconSelect{
    "IconSelect",
    0,
    -1,
    2,
    "icon source: 0 built-in icons only, 1 also the .ico files of IconDir, 2 also those of every "
    "folder on the file system holding IconDir",
    {SwitchForm::Choice, "icons", "builtin folder drive",
     "builtin: the built-in icons only; folder: also the .ico files of the icon folder; drive: "
     "also those of every folder on the file system that holds the icon folder"}};
inline constexpr StringSetting kIconDir{
    "IconDir",
    "",
    "the icon folder (a full path)",
    {SwitchForm::Text, "icon-dir", "",
     "the icon folder of --icons folder and drive (a full path)"}};
inline constexpr IntegerSetting kBackState{
    "BackState",
    1,
    -1,
    4,
    "backdrop: 0 the desktop unchanged, 1 dimmed, 2 darker, 3 black, 4 negative",
    {SwitchForm::Choice, "backdrop", "unchanged dim darker black negative",
     "the desktop as it is (unchanged), dimmed by a dot pattern (dim), darker, black, or as a "
     "negative"}};
inline constexpr IntegerSetting kFootmark{
    "Footmark",
    0,
    -1,
    1,
    "trails: 0 none, any other value trails",
    {SwitchForm::Flag, "trails", "", "the icons leave trails, or (--no-) none"}};
inline constexpr StringSetting kActivePage{
    "ActivePage", "TabSheet4", "the page the settings dialog opens on (read by the dialog only)"};

// The whole table, in the order the dialog writes the keys.
inline constexpr std::array<const SettingKey*, 10> kSettingKeys = {
    &kSpeed,      &kSpeedGear, &kStopOnKey, &kStopOnMouseMove, &kStopOnMouseClick,
    &kIconSelect, &kIconDir,   &kBackState, &kFootmark,        &kActivePage,
};

// The entry of kSettingKeys named `name` (exact); a programming error if there is none.
const SettingKey& Setting(std::string_view name);

// One key of section kSettingsSection, read with the table's default or written in its type's
// text form (TIniFile's rules; a failed write raises EIniFileError).
std::int32_t ReadSetting(const TIniFile& ini, const IntegerSetting& key);
bool ReadSetting(const TIniFile& ini, const BoolSetting& key);
std::string ReadSetting(const TIniFile& ini, const StringSetting& key);
void WriteSetting(TIniFile& ini, const IntegerSetting& key, std::int32_t value);
void WriteSetting(TIniFile& ini, const BoolSetting& key, bool value);
void WriteSetting(TIniFile& ini, const StringSetting& key, std::string_view value);
// The same writes, made part of one save (applied by TIniUpdate::UpdateFile).
void WriteSetting(TIniUpdate& save, const IntegerSetting& key, std::int32_t value);
void WriteSetting(TIniUpdate& save, const BoolSetting& key, bool value);
void WriteSetting(TIniUpdate& save, const StringSetting& key, std::string_view value);

}  // namespace hoverkin
