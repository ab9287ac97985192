#include "desktopwindow.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "loading.h"
#include "scale.h"
#include "ui.h"

namespace hoverkin::win32 {

namespace {

// A 32-bit top-down DIB section of w x h: 0x00RRGGBB per pixel, rows one after the other.
HBITMAP CreateTopDownDib(HDC dc, int w, int h, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

bool IsPreviewHostGone(HWND host) {
  return host != nullptr && !::IsWindow(host);
}

}  // namespace

template <typename F>
void DesktopWindow::Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ShowError(hwnd_, e.what());
  }
}

DesktopWindow::DesktopWindow(Options options) : options_(std::move(options)) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // the window never paints its background: only frames draw
  wc.lpszClassName = kSaverWindowClass;
  ::RegisterClassExW(&wc);

  if (options_.preview_host != nullptr) {
    RECT host{};
    ::GetWindowRect(options_.preview_host, &host);
    hwnd_ =
        ::CreateWindowExW(0, kSaverWindowClass, ApplicationTitle().c_str(),
                          WS_CHILD | WS_CLIPSIBLINGS, 0, 0, host.right - host.left,
                          host.bottom - host.top, options_.preview_host, nullptr, instance, this);
  } else {
    // Every monitor: the virtual screen, whose top-left may lie left of or above (0, 0).
    hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST, kSaverWindowClass, ApplicationTitle().c_str(),
                              WS_POPUP, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                              ::GetSystemMetrics(SM_YVIRTUALSCREEN), ScreenWidth(), ScreenHeight(),
                              nullptr, nullptr, instance, this);
  }
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the saver window");

  form_ = std::make_unique<TDesktopWindow>(
      *this, random_, ticks_, options_.settings_path,
      options_.preview_host != nullptr ? RunMode::Preview : RunMode::FullScreen);
  driver_ = std::make_unique<FrameDriver>(
      *form_, [this](const std::exception& e) { ShowError(hwnd_, e.what()); });
  Guarded([&] { form_->FormCreate(); });
}

DesktopWindow::~DesktopWindow() {
  if (form_) Guarded([&] { form_->FormDestroy(); });
  notice_.reset();
  if (hwnd_ != nullptr) {
    destroying_ = true;
    ::DestroyWindow(hwnd_);
  }
  if (frame_dc_ != nullptr) {
    ::SelectObject(frame_dc_, frame_old_);
    ::DeleteDC(frame_dc_);
  }
  if (frame_bitmap_ != nullptr) ::DeleteObject(frame_bitmap_);
}

void DesktopWindow::SetBounds(int width, int height) {
  ::MoveWindow(hwnd_, 0, 0, width, height, FALSE);
}

int DesktopWindow::Run() {
  Guarded([&] { form_->FormShow(); });
  if (close_requested_ || host_gone_) return 0;
  const bool preview = options_.preview_host != nullptr;
  ::ShowWindow(hwnd_, preview ? SW_SHOWNA : SW_SHOW);
  if (!preview) {
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
  }
  pointer_known_ = ::GetCursorPos(&last_pointer_) != 0;
  notice_.reset();  // released: gone once the saver is up

  for (;;) {
    PumpMessages();
    if (quit_ || host_gone_ || IsPreviewHostGone(options_.preview_host)) return 0;
    try {
      if (!driver_->RunFrame()) return 0;
    } catch (const std::exception& e) {
      // An error of the frame routine itself: nothing handles it.
      ShowFatalError("Exception", e.what());
      return kFatalExitCode;
    }
  }
}

void DesktopWindow::PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit_ = true;
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// HOVERKIN_SCALE, else the window's dpi as a whole-number scale of 96, a half rounded down
// (144 dpi draws at 1): icons grow by whole pixels.
int DesktopWindow::DisplayScale() const {
  if (const auto forced = ForcedDisplayScale()) return *forced;
  const UINT dpi = hwnd_ != nullptr ? ::GetDpiForWindow(hwnd_) : 0;
  return ScaleFromRatio(dpi / 96.0);
}

bool DesktopWindow::Wait(std::int32_t ms) {
  // Sleeps until the time is over or a message arrives; never spins. A close (input, the host's
  // end) cuts the frame's wait short, whatever Speed says.
  ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max(ms, 0)), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  PumpMessages();
  if (host_gone_ || IsPreviewHostGone(options_.preview_host)) driver_->Close();
  return !driver_->Closing();
}

int DesktopWindow::Width() const {
  RECT r{};
  ::GetClientRect(hwnd_, &r);
  return r.right - r.left;
}

int DesktopWindow::Height() const {
  RECT r{};
  ::GetClientRect(hwnd_, &r);
  return r.bottom - r.top;
}

int DesktopWindow::ScreenWidth() const {
  return ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
}

int DesktopWindow::ScreenHeight() const {
  return ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

TPoint DesktopWindow::ClientOrigin() const {
  POINT p{0, 0};
  ::ClientToScreen(hwnd_, &p);
  return {p.x, p.y};
}

void DesktopWindow::CaptureScreen(int x, int y, TBitmap& into) {
  const int w = into.Width(), h = into.Height();
  if (into.Empty()) return;
  std::fill(into.Bits(), into.Bits() + static_cast<std::size_t>(w) * h, kBlack);
  const HDC screen = ::GetDC(nullptr);
  const HDC mem = ::CreateCompatibleDC(screen);
  void* bits = nullptr;
  const HBITMAP dib = CreateTopDownDib(screen, w, h, &bits);
  if (dib != nullptr && bits != nullptr) {
    const HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    std::memcpy(into.Bits(), bits, static_cast<std::size_t>(w) * h * sizeof(Pixel));
    ::SelectObject(mem, old);
  }
  into.Changed();
  if (dib != nullptr) ::DeleteObject(dib);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
}

void DesktopWindow::ShowCursor(bool show) {
  cursor_hidden_ = !show;
  ::ShowCursor(show ? TRUE : FALSE);
  if (!show) ::SetCursor(nullptr);
}

void DesktopWindow::Close() {
  close_requested_ = true;
  if (driver_) driver_->Close();
  ::PostQuitMessage(0);
}

void DesktopWindow::ShowLoadingNotice() {
  notice_ = std::make_unique<LoadingNotice>();
}

void DesktopWindow::ReleaseLoadingNotice() {
  // Destroyed once the saver window is up (Run), so the desktop never shows between the two.
}

bool DesktopWindow::EnsureFrameSurface(int width, int height) {
  if (frame_bitmap_ != nullptr && frame_width_ == width && frame_height_ == height) return true;
  const HDC screen = ::GetDC(nullptr);
  if (frame_dc_ == nullptr) frame_dc_ = ::CreateCompatibleDC(screen);
  void* bits = nullptr;
  const HBITMAP dib = CreateTopDownDib(screen, width, height, &bits);
  ::ReleaseDC(nullptr, screen);
  if (dib == nullptr || bits == nullptr || frame_dc_ == nullptr) {
    if (dib != nullptr) ::DeleteObject(dib);
    return false;
  }
  const HGDIOBJ old = ::SelectObject(frame_dc_, dib);
  if (frame_bitmap_ != nullptr) {
    ::DeleteObject(frame_bitmap_);
  } else {
    frame_old_ = old;
  }
  frame_bitmap_ = dib;
  frame_bits_ = static_cast<Pixel*>(bits);
  frame_width_ = width;
  frame_height_ = height;
  return true;
}

void DesktopWindow::Present(const TBitmap& work, std::span<const TRect> dirty) {
  if (work.Empty() || !EnsureFrameSurface(work.Width(), work.Height())) return;
  // The union of the changed rectangles, clipped to the frame: copied into the surface, then one
  // BitBlt to the window.
  TRect u{work.Width(), work.Height(), 0, 0};
  for (const TRect& r : dirty) {
    u.Left = std::min(u.Left, std::max(r.Left, 0));
    u.Top = std::min(u.Top, std::max(r.Top, 0));
    u.Right = std::max(u.Right, std::min(r.Right, work.Width()));
    u.Bottom = std::max(u.Bottom, std::min(r.Bottom, work.Height()));
  }
  if (u.Empty()) return;
  for (int y = u.Top; y < u.Bottom; ++y) {
    std::memcpy(frame_bits_ + static_cast<std::size_t>(y) * frame_width_ + u.Left,
                work.Row(y) + u.Left, static_cast<std::size_t>(u.Width()) * sizeof(Pixel));
  }
  ::GdiFlush();
  presented_ = true;
  const HDC dc = ::GetDC(hwnd_);
  ::BitBlt(dc, u.Left, u.Top, u.Width(), u.Height(), frame_dc_, u.Left, u.Top, SRCCOPY);
  ::ReleaseDC(hwnd_, dc);
}

void DesktopWindow::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = ::BeginPaint(hwnd_, &ps);
  if (presented_) {
    const RECT& r = ps.rcPaint;
    ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, frame_dc_, r.left, r.top,
             SRCCOPY);
  }
  ::EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK DesktopWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<DesktopWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->driver_ == nullptr || self->hwnd_ != hwnd) {
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return self->OnMessage(message, wparam, lparam);
}

LRESULT DesktopWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETCURSOR:
      if (cursor_hidden_ && LOWORD(lparam) == HTCLIENT) {
        ::SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      driver_->KeyPressed();
      return 0;
    case WM_MOUSEMOVE: {
      // Windows also sends a move when a window appears or the pointer is shown: only a real
      // change of place counts.
      POINT p{};
      ::GetCursorPos(&p);
      if (pointer_known_ && p.x == last_pointer_.x && p.y == last_pointer_.y) return 0;
      last_pointer_ = p;
      pointer_known_ = true;
      driver_->PointerMoved();
      return 0;
    }
    case WM_LBUTTONDOWN:
      driver_->ButtonPressed(1);
      return 0;
    case WM_LBUTTONUP:
      // Without a capture the release comes only over the window.
      driver_->ButtonReleased(1, true);
      return 0;
    case WM_SYSCOMMAND:
      // The system's request to start the screen saver is swallowed while this one runs.
      if ((wparam & 0xFFF0) == SC_SCREENSAVE) return 0;
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      // Not our own doing: the preview host has gone and taken its children with it.
      if (!destroying_) host_gone_ = true;
      hwnd_ = nullptr;
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace hoverkin::win32
