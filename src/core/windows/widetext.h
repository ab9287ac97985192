// UTF-8 (the core's text) to and from UTF-16 (the Win32 "W" functions' text).
#pragma once

#include <string>
#include <string_view>

namespace hoverkin::win32 {

// Invalid sequences become U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// errno for a Win32 error code (GetLastError): ENOENT, EACCES, ENOSPC, EEXIST..., else EIO.
int ErrnoFromWin32(unsigned long error);

}  // namespace hoverkin::win32
