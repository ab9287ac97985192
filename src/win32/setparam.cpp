#include "setparam.h"

#include "ui.h"

namespace hoverkin::win32 {

// The dialog itself is not built yet on Windows: say where the settings live instead of
// showing nothing.
int RunSettingsDialog(HWND owner, const std::string& settings_path) {
  ShowMessage(owner, "設定ファイル: " + settings_path);
  return 0;
}

}  // namespace hoverkin::win32
