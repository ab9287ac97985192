/*
 * Shows one line of text in a small topmost pop-up for as long as its object lives. The
 * constructor registers the window class, makes the font, creates the window and has it painted
 * before it returns. The window procedure finds the object through the window's user data, and the
 * destructor takes down the window and then the font.
 */
#include "loading.h"

#include <algorithm>

#include "ui.h"

namespace hoverkin::win32 {

namespace {

constexpr wchar_t kClass[] = L"TfrmLoad";
constexpr int kClientWidth = 209, kClientHeight = 91;
constexpr RECT kLabel = {36, 32, 36 + 141, 32 + 27};

}  // namespace

LoadingNotice::LoadingNotice() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  ::RegisterClassExW(&wc);

  font_ = CreateGothicFont(27, true);
  const DWORD style = WS_POPUP | WS_THICKFRAME;
  const DWORD ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  RECT outer = {0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  // Centred on the primary screen, never off its top-left corner.
  const int x = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2);
  const int y = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  hwnd_ = ::CreateWindowExW(ex_style, kClass, L"frmLoad", style, x, y, w, h, nullptr, nullptr,
                            instance, this);
  // Without a window the object still stands, with a null handle, and the destructor has just the
  // font to delete.
  if (hwnd_ == nullptr) return;
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  ::UpdateWindow(hwnd_);
}

LoadingNotice::~LoadingNotice() {
  // The window goes first, because WM_PAINT selects font_.
  if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

LRESULT CALLBACK LoadingNotice::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null while CreateWindowExW is still sending its first messages, as the pointer is stored after
  // it returns; those go to DefWindowProcW.
  auto* self = reinterpret_cast<LoadingNotice*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_PAINT && self != nullptr) {
    PAINTSTRUCT ps;
    const HDC dc = ::BeginPaint(hwnd, &ps);
    const HGDIOBJ old = ::SelectObject(dc, self->font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    RECT r = kLabel;
    ::DrawTextW(dc, L"意匠制作中", -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    ::SelectObject(dc, old);
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace hoverkin::win32
