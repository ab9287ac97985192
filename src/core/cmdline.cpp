#include "cmdline.h"

#include "rtl.h"

namespace hoverkin {

Mode ModeFromArgument(std::string_view first) {
  if (first == "/c" || first == "-c") return Mode::Settings;
  if (first == "/s" || first == "-s") return Mode::Saver;
  if (first == "/p" || first == "-p") return Mode::Preview;
  if (first == "/a") return Mode::Password;
  return Mode::Saver;
}

bool IsPreviewArgument(std::string_view first) {
  return first == "/p" || first == "-p";
}

std::int32_t PreviewHostFromArgument(std::string_view text) {
  if (auto value = TryIniTextToInt(text)) return *value;
  return StrToInt(text);
}

}  // namespace hoverkin
