#include "settings.h"

#include <stdexcept>

namespace hoverkin {

const SettingKey& Setting(std::string_view name) {
  for (const auto& key : kSettingKeys) {
    if (key.name == name) return key;
  }
  throw std::logic_error("no setting named " + std::string(name));
}

}  // namespace hoverkin
