// The settings table rendered for people: the README's list of keys is this text.
#pragma once

#include <string>

namespace hoverkin {

// A Markdown table of the ten keys, one row each in the table's order: name, type, default and
// meaning. Ends with a newline.
std::string SettingsMarkdown();

}  // namespace hoverkin
