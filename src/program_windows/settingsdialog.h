// TSpotSet: the five-page settings dialog "ホバーキンの設定", from the dialog template in
// hoverkin.rc. It loads every setting when it opens and writes all ten keys on OK.
#pragma once

#include <windows.h>

#include <string>

namespace hoverkin::win32 {

// Shows the dialog (owned by `owner`, which may be null) until OK, Cancel or its close box ends
// it; returns the exit code, 0.
int RunSettingsDialog(HWND owner, const std::string& settings_path);

}  // namespace hoverkin::win32
