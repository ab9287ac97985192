/*
 * Builds the help text as one string: fixed prose around a middle section generated from the
 * setting switches. Each switch's form gets a line of its own, with its description word-wrapped
 * beneath it. The fixed prose carries its own line breaks and does not pass through the wrapper.
 */
#include "usage.h"

#include <algorithm>

#include "cmdline.h"

namespace hoverkin {
namespace {

// `text` in lines of at most `width` columns (a longer word stands alone), each after `indent`.
std::string Wrapped(std::string_view text, std::string_view indent, std::size_t width) {
  std::string out;
  // A line longer than the indent already holds something; the tests below rely on this.
  std::string line(indent);
  std::size_t at = 0;
  while (at < text.size()) {
    // With no space left, find returns npos, and min turns that into the text's length.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the joining space. With width 79, a line of 70 takes a word of 8 (70 + 1 + 8 = 79),
    // but a word of 9 starts a new line.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line += word;
    // Steps over the space; after the last word this is one past the end, which stops the loop.
    at = end + 1;
  }
  // The last line is still pending here. Empty text therefore gives one line holding just the
  // indent.
  return out + line + "\n";
}

}  // namespace

std::string UsageText(std::string_view version) {
  std::string text =
      "hoverkin " + std::string(version) +
      " - a screen saver: icons fly over a picture of your desktop\n"
      "\n"
      "Usage:\n"
      "  hoverkin [/s]              the saver, full screen (also any unknown first\n"
      "                             argument)\n"
      "  hoverkin /c                the settings dialog\n"
      "  hoverkin /p WINDOW         a preview inside an X window (decimal or 0x...)\n"
      "  hoverkin /a                the password box\n"
      "  hoverkin --root            inside $XSCREENSAVER_WINDOW (a screen-saver\n"
      "                             daemon's mode); full screen when it is not set\n"
      "  hoverkin --window-id ID    inside the X window ID (decimal or 0x...)\n"
      "  hoverkin --help | --version\n"
      "\n"
      "Settings for this run only, over the settings file (after /s, /p WINDOW,\n"
      "--root, --window-id, or alone):\n";
  for (const SwitchHelp& line : SettingSwitches()) {
    text += "  " + line.form + "\n" + Wrapped(line.text, "      ", 79);
  }
  text +=
      "--fps, --install and --visual X are accepted and ignored.\n"
      "\n"
      "Icons are 32 pixels times the display's whole-number scale: HOVERKIN_SCALE when\n"
      "it is set, else on X the Xft.dpi of the X resources divided by 96 (rounded,\n"
      "halves down), else 1. Qt's QT_SCALE_FACTOR and its other scale variables do\n"
      "not change it.\n"
      "\n"
      "Environment:\n"
      "  HOVERKIN_SCALE=N      the icons' scale, a whole number from 1 to 8\n"
      "  XSCREENSAVER_WINDOW   the window --root draws into (hex 0x... or decimal)\n"
      "  XDG_CONFIG_HOME, HOME where the settings file is\n"
      "\n"
      "Settings file: $XDG_CONFIG_HOME/Hoverkin.INI (~/.config/Hoverkin.INI), written\n"
      "by /c.\n"
      "See hoverkin(6).\n";
  return text;
}

}  // namespace hoverkin
