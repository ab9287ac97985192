// The built-in resources on Windows: RCDATA resources of the program file itself.
#include <windows.h>
// resources.h names our own FindResource, which windows.h makes a macro.
#undef FindResource

#include <string>

#include "resources.h"

namespace hoverkin {

std::span<const std::uint8_t> FindResource(std::string_view name) {
  // Resource names are matched without regard to case by Windows; ours differ by more than case.
  const std::string text(name);
  if (text.empty() || text.find('\0') != std::string::npos) return {};
  HRSRC found = ::FindResourceA(nullptr, text.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (found == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), ::SizeofResource(nullptr, found)};
}

}  // namespace hoverkin
