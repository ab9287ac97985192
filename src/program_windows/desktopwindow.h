// DesktopWindow: the saver window on Windows. A window of class "TDesktopWindow" that owns the
// saver's TDesktopWindow, is its DesktopHost and forwards to it: messages in, pixels out.
//
// Full screen it is a topmost borderless pop-up over the virtual screen (every monitor) with the
// pointer hidden; previewing it is a child of the host window, filling it. Frames run on the
// message loop of Run: AppIdle draws, then MsgWaitForMultipleObjects sleeps out the rest of the
// frame's period while messages (input) are handled as they come (AppIdle with Wait). A close posts
// the quit request; the loop ends once the frame in progress has run its period, so no frame
// starts after a close and the form's state stays whole until the frame has returned.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "desktop.h"
#include "framedriver.h"
#include "rtl.h"

namespace hoverkin::win32 {

inline constexpr wchar_t kSaverWindowClass[] = L"TDesktopWindow";

class LoadingNotice;

class DesktopWindow final : public DesktopHost {
 public:
  struct Options {
    std::string settings_path;
    HWND preview_host = nullptr;  // PreviewWnd; null for the full-screen saver
    std::string first_argument;   // ParamStr(1)
  };

  // Creates the window, not yet shown, then FormCreate (an error there is shown, and the program
  // goes on).
  explicit DesktopWindow(Options options);
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  TDesktopWindow& Form() { return *form_; }
  HWND Handle() const { return hwnd_; }

  // Places the window in the preview host: (0, 0) and the given size.
  void SetBounds(int width, int height);

  // FormShow while the window is not yet on the screen, then the window comes up and the frames
  // run until the window closes. Returns the exit code.
  int Run();

  // DesktopHost
  int Width() const override;
  int Height() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  TPoint ClientOrigin() const override;
  void CaptureScreen(int x, int y, TBitmap& into) override;
  void ShowCursor(bool show) override;
  void Close() override;
  void ShowLoadingNotice() override;
  void ReleaseLoadingNotice() override;
  void Present(const TBitmap& work, std::span<const TRect> dirty) override;
  bool Wait(std::int32_t ms) override;
  int DisplayScale() const override;

 private:
  // Handles every waiting message; a quit request is noted, not acted on.
  void PumpMessages();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  // The off-screen copy of what the window shows, as a DIB section the frames are copied into.
  bool EnsureFrameSurface(int width, int height);
  template <typename F>
  void Guarded(F&& f);

  Options options_;
  SystemRandom random_;
  SystemTicks ticks_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<TDesktopWindow> form_;
  // The rules of the run's end and of input, the same as on every display system.
  std::unique_ptr<FrameDriver> driver_;
  std::unique_ptr<LoadingNotice> notice_;
  HDC frame_dc_ = nullptr;
  HBITMAP frame_bitmap_ = nullptr;
  HGDIOBJ frame_old_ = nullptr;
  Pixel* frame_bits_ = nullptr;
  int frame_width_ = 0, frame_height_ = 0;
  bool presented_ = false;
  bool destroying_ = false;
  bool cursor_hidden_ = false;
  bool close_requested_ = false;
  bool quit_ = false;
  bool host_gone_ = false;
  POINT last_pointer_{};
  bool pointer_known_ = false;
};

}  // namespace hoverkin::win32
