#include "usage.h"

#include "cmdline.h"

namespace hoverkin {

std::string UsageText(std::string_view version) {
  std::string text =
      "hoverkin " + std::string(version) +
      " - a screen saver: icons fly over a picture of your desktop\n"
      "\n"
      "Usage:\n"
      "  hoverkin [/s]              the saver, full screen (also any unknown first "
      "argument)\n"
      "  hoverkin /c                the settings dialog\n"
      "  hoverkin /p WINDOW         a preview inside an X window (decimal or 0x...)\n"
      "  hoverkin /a                the password box\n"
      "  hoverkin --root            inside $XSCREENSAVER_WINDOW (a screen-saver "
      "daemon's mode);\n"
      "                             full screen when it is not set\n"
      "  hoverkin --window-id ID    inside the X window ID (decimal or 0x...)\n"
      "  hoverkin --help | --version\n"
      "\n"
      "Settings for this run only, over the settings file (after /s, /p WINDOW,\n"
      "--root, --window-id, or alone):\n";
  for (const SwitchHelp& line : SettingSwitches()) {
    text += "  " + line.form + "\n      " + line.text + "\n";
  }
  text +=
      "--fps, --install and --visual X are accepted and ignored.\n"
      "\n"
      "Settings file: $XDG_CONFIG_HOME/Hoverkin.INI (~/.config/Hoverkin.INI), written by /c.\n"
      "See hoverkin(6).\n";
  return text;
}

}  // namespace hoverkin
