/*
 * Puts up message boxes from UTF-8 text widened at the call, and makes the interface font. All
 * three boxes take the title from one static string. It is filled from the program file's name on
 * first use, and SetApplicationTitle overwrites it.
 */
#include "ui.h"

namespace hoverkin::win32 {

namespace {

std::wstring& Title() {
  static std::wstring title = [] {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path);
    // Without a separator npos + 1 wraps to 0 and the whole name stays; C:\a\b.scr ends as b.
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) {
      name.resize(dot);
    }
    return name;
  }();
  return title;
}

}  // namespace

const std::wstring& ApplicationTitle() {
  return Title();
}

void SetApplicationTitle(std::wstring title) {
  Title() = std::move(title);
}

void ShowMessage(HWND owner, std::string_view text) {
  ::MessageBoxW(owner, Widen(text).c_str(), ApplicationTitle().c_str(), MB_OK);
}

void ShowError(HWND owner, std::string_view message) {
  std::string text(message);
  // Empty text stays empty, and a final stop is not doubled.
  if (!text.empty() && text.back() != '.') text += '.';
  ::MessageBoxW(owner, Widen(text).c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONSTOP);
}

void ShowFatalError(std::string_view error_class, std::string_view message) {
  const std::string text = "例外 " + std::string(error_class) + " (モジュール " +
                           Narrow(ApplicationTitle()) + ".scr)。\n" + std::string(message) + ".";
  ::MessageBoxW(nullptr, Widen(text).c_str(), L"ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

HFONT CreateGothicFont(int pixel_height, bool bold) {
  // A negative height means character height, not cell height. The caller frees the font with
  // DeleteObject.
  return ::CreateFontW(-pixel_height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FIXED_PITCH | FF_MODERN, L"ＭＳ ゴシック");
}

}  // namespace hoverkin::win32
