// Small pieces every Win32 form uses: UTF-8 text for the "W" functions, the application title and
// the two error boxes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "windows/widetext.h"

namespace hoverkin::win32 {

// The application's title: the caption of its message boxes. The program file's name (without
// its extension) until SetApplicationTitle.
const std::wstring& ApplicationTitle();
void SetApplicationTitle(std::wstring title);

// ShowMessage: a box with the text and one OK button, captioned with the application title.
void ShowMessage(HWND owner, std::string_view text);

// The stop box of an error raised in a handler: its message and a full stop; the program goes on.
void ShowError(HWND owner, std::string_view message);

// The last-resort box "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ" for an error nothing handled; the caller then ends the
// program with kFatalExitCode.
inline constexpr int kFatalExitCode = 1;
void ShowFatalError(std::string_view error_class, std::string_view message);

// A font of the Japanese interface: the gothic face at `pixel_height` (character height).
HFONT CreateGothicFont(int pixel_height, bool bold);

}  // namespace hoverkin::win32
