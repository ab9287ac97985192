// A preview host for the end-to-end tests, as the display settings would give one: a plain
// top-level window with a white client area at (X, Y), W x H. Prints its handle in decimal, then
// "child" when a child window is created in it, and runs until the window is closed or the
// program is killed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PARENTNOTIFY && LOWORD(wparam) == WM_CREATE) {
    std::printf("child\n");
    std::fflush(stdout);
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: previewhost X Y W H\n");
    return 2;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"PreviewHost";
  ::RegisterClassW(&wc);
  const HWND host =
      ::CreateWindowExW(0, L"PreviewHost", L"preview host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                        std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                        std::atoi(argv[4]), nullptr, nullptr, wc.hInstance, nullptr);
  if (host == nullptr) return 1;
  ::UpdateWindow(host);
  std::printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(host)));
  std::fflush(stdout);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
