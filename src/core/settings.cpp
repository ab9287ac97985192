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
  for (const auto& key : kSettingKeys) {
    if (key.name == name) return key;
  }
  throw std::logic_error("no setting named " + std::string(name));
}

}  // namespace hoverkin
