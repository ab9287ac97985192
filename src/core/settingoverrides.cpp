// Settings from the command line: each replaces, for one run, the value the settings file gave.
#include "desktop.h"

namespace hoverkin {

void TDesktopWindow::ApplySettingOverrides(std::span<const SettingOverride> overrides) {
  for (const SettingOverride& o : overrides) {
    if (o.key == "Speed") Speed = o.number;
    if (o.key == "SpeedGear") SpeedGear = o.number;
    if (o.key == "StopOnKey") StopOnKey = o.number != 0;
    if (o.key == "StopOnMouseMove") StopOnMouseMove = o.number != 0;
    if (o.key == "StopOnMouseClick") StopOnMouseClick = o.number != 0;
    if (o.key == "IconSelect") IconSelect = o.number;
    if (o.key == "IconDir") IconDir = o.text;
    if (o.key == "BackState") BackState = o.number;
    if (o.key == "Footmark") Footmark = o.number;
  }
  if (!rules_.user_stops) StopOnKey = StopOnMouseMove = StopOnMouseClick = false;
}

}  // namespace hoverkin
