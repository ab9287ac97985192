// The command line: which mode a run is in.
#pragma once

#include <cstdint>
#include <string_view>

namespace hoverkin {

enum class Mode { Settings, Saver, Preview, Password };

// The mode chosen by the first argument: "/c" "-c" settings, "/s" "-s" saver, "/p" "-p" preview,
// "/a" password request, compared as whole, case-sensitive texts in that order; anything else,
// the empty text included, is the saver.
Mode ModeFromArgument(std::string_view first);

// True exactly for "/p" and "-p": how the icon collection tells a preview run.
bool IsPreviewArgument(std::string_view first);

// The preview host's window id from the second argument: decimal as StrToInt reads it, or
// hexadecimal after "0x" (or "$"). Raises EConvertError for any other text.
std::int32_t PreviewHostFromArgument(std::string_view text);

}  // namespace hoverkin
