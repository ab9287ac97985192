// Reading Windows icon (.ico) files, which come from untrusted folders: every size and offset is
// checked before use, and a bad file is an EInvalidGraphic, never a crash or a huge allocation.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"

namespace hoverkin {

// Decodes an icon file to one TIcon of size x size (which entry is chosen, and how another size is
// brought to it, is documented in ico.cpp). Raises EInvalidGraphic.
TIcon DecodeIco(std::span<const std::uint8_t> file, int size = kIconSize);

// Reads and decodes the file at `path`; raises EInvalidGraphic when it cannot be opened or is no
// icon. Anything but a regular file is refused without being opened; files larger than a sane
// limit for an icon are refused without being read. A read that fails once the file is open (a
// disk fault) raises std::system_error.
TIcon LoadIconFromFile(const std::string& path, int size = kIconSize);

// The same, for a search that meets many files named like icons that are none: a file that is
// plainly no icon (it cannot be opened, is empty, or lacks the icon header) gives an empty TIcon
// instead of an exception. Deeper faults still raise EInvalidGraphic.
TIcon LoadIconFileIfAny(const std::string& path, int size = kIconSize);

}  // namespace hoverkin
