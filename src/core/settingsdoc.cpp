/*
 * Renders the table of setting keys as Markdown: a fixed header, then one row per entry, with two
 * local helpers wording the type and default columns.
 */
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
  // Reached by a value that no case names; without a default label, compilers can warn about an
  // unlisted enumerator.
  return "";
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "`" + std::string(...).
std::string DefaultText(const SettingKey& key) {
  // Integers and booleans share default_int, so both print as a number.
  if (key.type != SettingType::String) return std::to_string(key.default_int);
  if (key.default_text.empty()) return "empty";
  return std::string("`").append(key.default_text).append("`");
}

}  // namespace

std::string SettingsMarkdown() {
  std::string text = "| key | type | default | meaning |\n|---|---|---|---|\n";
  for (const SettingKey* key : kSettingKeys) {
    text.append("| `").append(key->name).append("` | ").append(TypeName(key->type));
    text.append(" | ").append(DefaultText(*key)).append(" | ").append(key->summary).append(" |\n");
  }
  return text;
}

}  // namespace hoverkin
