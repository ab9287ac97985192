// The program's entry on Windows: the single-instance test, then the mode from the first argument.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "cmdline.h"
#include "desktopwindow.h"
#include "errors.h"
#include "settings.h"
#include "settingsdialog.h"
#include "ui.h"

namespace hoverkin::win32 {

namespace {

// ParamStr: the command line split as Windows splits it; the empty text past the last.
class Arguments {
 public:
  Arguments() {
    int count = 0;
    if (LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
      for (int i = 0; i < count; ++i) args_.push_back(Narrow(argv[i]));
      ::LocalFree(argv);
    }
  }
  std::string operator[](std::size_t i) const { return i < args_.size() ? args_[i] : ""; }

 private:
  std::vector<std::string> args_;
};

bool SaverWindowExists() {
  return ::FindWindowW(kSaverWindowClass, nullptr) != nullptr;
}

// Windows itself starts "Settings…" as "/c:<window>" (the Screen Saver settings as the owner):
// that is the settings mode too.
std::string Switch(const std::string& first) {
  if (first.rfind("/c:", 0) == 0 || first.rfind("-c:", 0) == 0) return first.substr(0, 2);
  return first;
}

int RunSaver(const Arguments& args) {
  DesktopWindow window({SettingsFilePath(), nullptr, args[1]});
  return window.Run();
}

int RunPreview(const Arguments& args) {
  if (SaverWindowExists()) return 0;
  const auto value = static_cast<std::uint32_t>(PreviewHostFromArgument(args[2]));
  const HWND host = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
  // A host that is no window leaves nothing to draw in.
  if (host == nullptr || !::IsWindow(host)) return 0;
  ::ShowWindow(host, SW_SHOW);
  RECT rect{};
  ::GetWindowRect(host, &rect);
  DesktopWindow window({SettingsFilePath(), host, args[1]});
  window.SetBounds(rect.right - rect.left, rect.bottom - rect.top);
  return window.Run();
}

int RunSettings(const Arguments& args) {
  SetApplicationTitle(L"ホバーキン");
  HWND owner = nullptr;
  const std::string first = args[1];
  if (first.size() > 3 && first[2] == ':') {
    if (auto id = TryStrToInt(first.substr(3))) {
      owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(*id)));
      if (!::IsWindow(owner)) owner = nullptr;
    }
  }
  return RunSettingsDialog(owner, SettingsFilePath());
}

int Run() {
  // Before anything else, arguments included: is a saver window open already?
  if (SaverWindowExists()) return 0;
  const Arguments args;
  switch (ModeFromArgument(Switch(args[1]))) {
    case Mode::Settings:
      return RunSettings(args);
    case Mode::Preview:
      return RunPreview(args);
    case Mode::Password:
      ShowMessage(nullptr, "Password not supported");
      return 0;
    case Mode::Saver:
    // The X screen-saver daemons' modes come from switches only, never from this argument.
    case Mode::Embedded:
    case Mode::Help:
    case Mode::Version:
      break;
  }
  return RunSaver(args);
}

}  // namespace

}  // namespace hoverkin::win32

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Pixels are the screen's own, whatever scale each monitor has.
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  try {
    return hoverkin::win32::Run();
  } catch (const hoverkin::EConvertError& e) {
    hoverkin::win32::ShowFatalError("EConvertError", e.what());
  } catch (const std::exception& e) {
    hoverkin::win32::ShowFatalError("Exception", e.what());
  }
  return hoverkin::win32::kFatalExitCode;
}
