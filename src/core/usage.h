// The program's --help text: its modes, switches and environment.
#pragma once

#include <string>
#include <string_view>

namespace hoverkin {

std::string UsageText(std::string_view version);

}  // namespace hoverkin
