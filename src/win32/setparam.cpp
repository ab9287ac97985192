#include "setparam.h"

namespace hoverkin::win32 {

int RunSettingsDialog(HWND, const std::string&) {
  return 0;
}

}  // namespace hoverkin::win32
