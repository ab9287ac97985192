// TfrmLoad: the loading notice "意匠制作中", a white pop-up with a raised sizing frame and no
// title bar, centred on the screen, shown while the icons are gathered.
#pragma once

#include <windows.h>

namespace hoverkin::win32 {

class LoadingNotice {
 public:
  // Shows and paints it at once, above every other window.
  LoadingNotice();
  ~LoadingNotice();
  LoadingNotice(const LoadingNotice&) = delete;
  LoadingNotice& operator=(const LoadingNotice&) = delete;
  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace hoverkin::win32
