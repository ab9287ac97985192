// Where the settings file lives on Windows: the user's roaming application-data folder
// (%APPDATA%), which an ordinary user may write, unlike the Windows folder.
#include <shlobj.h>
#include <windows.h>

#include <cwchar>

#include "settings.h"
#include "widetext.h"

namespace hoverkin {

std::string SettingsFilePath() {
  std::wstring folder;
  if (const wchar_t* appdata = ::_wgetenv(L"APPDATA"); appdata && appdata[0]) {
    folder = appdata;
  } else {
    PWSTR known = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) {
      folder = known;
    }
    ::CoTaskMemFree(known);
  }
  if (folder.empty()) folder = L".";
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return win32::Narrow(folder) + std::string(kSettingsFileName);
}

}  // namespace hoverkin
