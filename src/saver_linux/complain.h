// The program's word on stderr: one line, "hoverkin: " and the text, out at once (a daemon may
// kill the program the next moment).
#pragma once

#include <string>

namespace hoverkin {

void Complain(const std::string& text);

}  // namespace hoverkin
