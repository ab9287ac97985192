// Writes the manual page: the template with its switch and settings-key sections filled in from
// the program's own tables, so the manual never drifts from what the program reads.
//
//   hoverkin_manpage TEMPLATE OUTPUT VERSION
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cmdline.h"
#include "settings.h"

namespace {

using namespace hoverkin;

// Text as troff shows it literally: backslashes doubled, hyphens as minus signs (so options can
// be copied from the page).
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Switches() {
  std::string out;
  for (const SwitchHelp& line : SettingSwitches()) {
    out += ".TP\n.B " + Roff(line.form) + "\n" + Roff(line.text) + "\n";
  }
  return out;
}

std::string Keys() {
  std::string out;
  for (const SettingKey* entry : kSettingKeys) {
    const SettingKey& key = *entry;
    std::string shown;
    switch (key.type) {
      case SettingType::Integer:
        shown = "integer, default " + std::to_string(key.default_int);
        break;
      case SettingType::Boolean:
        shown = std::string("0 or 1, default ") + (key.default_int ? "1" : "0");
        break;
      case SettingType::String:
        shown = key.default_text.empty() ? "text, default empty"
                                         : "text, default " + std::string(key.default_text);
        break;
    }
    out += ".TP\n.BR " + Roff(key.name) + " \" (" + Roff(shown) + ")\"\n" + Roff(key.summary);
    if (key.switch_form != SwitchForm::None) {
      out += "; for one run: \\fB\\-\\-" + Roff(key.option) + "\\fP";
    }
    out += ".\n";
  }
  return out;
}

bool Replace(std::string& text, std::string_view marker, const std::string& with) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return false;
  text.replace(at, marker.size(), with);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: hoverkin_manpage TEMPLATE OUTPUT VERSION\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string page = buffer.str();
  if (!in || !Replace(page, "@SWITCHES@\n", Switches()) || !Replace(page, "@KEYS@\n", Keys()) ||
      !Replace(page, "@VERSION@", argv[3])) {
    std::fprintf(stderr,
                 "hoverkin_manpage: %s is no template with @SWITCHES@, @KEYS@ and @VERSION@\n",
                 argv[1]);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << page;
  return out.flush() ? 0 : 1;
}
