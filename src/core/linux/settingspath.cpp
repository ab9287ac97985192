// Where the settings file lives on a POSIX system: the user's configuration folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "settings.h"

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

}  // namespace hoverkin
