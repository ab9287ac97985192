#include "settingsdoc.h"

#include "settings.h"

namespace hoverkin {

namespace {

std::string TypeName(SettingType type) {
  switch (type) {
    case SettingType::Integer:
      return "integer";
    case SettingType::Boolean:
      return "boolean (1 or 0)";
    case SettingType::String:
      return "text";
  }
  return "";
}

std::string DefaultText(const SettingKey& key) {
  if (key.type != SettingType::String) return std::to_string(key.default_int);
  if (key.default_text.empty()) return "empty";
  return "`" + std::string(key.default_text) + "`";
}

}  // namespace

std::string SettingsMarkdown() {
  std::string text = "| key | type | default | meaning |\n|---|---|---|---|\n";
  for (const SettingKey* key : kSettingKeys) {
    text += "| `" + std::string(key->name) + "` | " + TypeName(key->type) + " | " +
            DefaultText(*key) + " | " + std::string(key->summary) + " |\n";
  }
  return text;
}

}  // namespace hoverkin
