// TDesktopWindow: creation, the show sequence, input and destruction.
#include "desktop.h"

#include <algorithm>

#include "cmdline.h"
#include "ico.h"
#include "inifile.h"
#include "resources.h"
#include "settings.h"

namespace hoverkin {

namespace {

// A built-in icon of the form description: the resource of the component's name.
TImage LoadBuiltinImage(std::string name) {
  TImage image{std::move(name), {}};
  auto data = FindResource(image.Name);
  if (!data.empty()) image.Picture = DecodeIco(data);
  return image;
}

}  // namespace

TDesktopWindow::TDesktopWindow(DesktopHost& host, RandomSource& random, TickSource& ticks,
                               std::string settings_path, RunMode mode)
    : Image1(LoadBuiltinImage("Image1")),
      Image2(LoadBuiltinImage("Image2")),
      Image3(LoadBuiltinImage("Image3")),
      Image4(LoadBuiltinImage("Image4")),
      Image5(LoadBuiltinImage("Image5")),
      Image6(LoadBuiltinImage("Image6")),
      Image7(LoadBuiltinImage("Image7")),
      Image8(LoadBuiltinImage("Image8")),
      Image9(LoadBuiltinImage("Image9")),
      Image0(LoadBuiltinImage("Image0")),
      host_(host),
      random_(random),
      ticks_(ticks),
      settings_path_(std::move(settings_path)),
      mode_(mode),
      rules_(RulesOf(mode)) {}

TDesktopWindow::~TDesktopWindow() = default;

const TImage* TDesktopWindow::FindComponent(std::string_view name) const {
  for (const TImage* image :
       {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9, &Image0}) {
    if (image->Name == name) return image;
  }
  return nullptr;
}

void TDesktopWindow::FormCreate() {
  random_.Randomize();
  // Maximising is the platform's part: the host window already covers the screen or its host.
  if (rules_.hide_cursor) {
    host_.ShowCursor(false);
    cursor_hidden_ = true;
  }
  {
    TIniFile ini(settings_path_);
    // The saver's reads, in this order; ActivePage is the dialog's alone.
    Speed = ReadSetting(ini, kSpeed);
    SpeedGear = ReadSetting(ini, kSpeedGear);
    StopOnKey = ReadSetting(ini, kStopOnKey);
    StopOnMouseMove = ReadSetting(ini, kStopOnMouseMove);
    StopOnMouseClick = ReadSetting(ini, kStopOnMouseClick);
    IconSelect = ReadSetting(ini, kIconSelect);
    BackState = ReadSetting(ini, kBackState);
    Footmark = ReadSetting(ini, kFootmark);
    IconDir = ReadSetting(ini, kIconDir);
  }
  if (!rules_.user_stops) StopOnKey = StopOnMouseMove = StopOnMouseClick = false;
  FrameCount = 0;
}

void TDesktopWindow::FormShow() {
  scale_ = std::clamp(host_.DisplayScale(), 1, kMaxDisplayScale);
  BuildBackdrop();
  // The notice goes up in every full-screen run, as users of the saver know it; a preview has no
  // room for it, and a window of its own would lie above a daemon's.
  const bool notice = rules_.loading_notice;
  if (notice) host_.ShowLoadingNotice();
  ResetSlots();
  BuildIconList();
  SetStepDivisor();
  if (notice) host_.ReleaseLoadingNotice();
}

void TDesktopWindow::FormClick() {
  if (StopOnMouseClick) host_.Close();
}

void TDesktopWindow::FormKeyDown() {
  if (StopOnKey) host_.Close();
}

void TDesktopWindow::FormMouseMove() {
  if (FrameCount == 10 && StopOnMouseMove) host_.Close();
}

void TDesktopWindow::FormDestroy() {
  BackBitmap.reset();
  WorkBitmap.reset();
  IconList.reset();
  if (cursor_hidden_) {
    host_.ShowCursor(true);
    cursor_hidden_ = false;
  }
}

}  // namespace hoverkin
