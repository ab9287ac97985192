// The kinds of saver run, and what each decides, in one place for every display system: whether
// the pointer is hidden, whether the loading notice shows, whether the user's input ends the run,
// whether only one may run at a time, which icons fly.
#pragma once

#include <string_view>

namespace hoverkin {

enum class RunMode {
  FullScreen,  // "/s" and no switch: over every monitor (on Wayland, every output)
  Preview,     // "/p WINDOW": inside another program's window, built-in icons only
  Embedded,    // a screen-saver daemon's window ("--root", "--window-id"): full settings
};

struct RunRules {
  bool hide_cursor = false;      // the pointer is hidden over the saver
  bool loading_notice = false;   // the notice shows while the icons load
  bool user_stops = false;       // StopOnKey, StopOnMouseMove, StopOnMouseClick apply as set;
                                 // otherwise they are cleared (the host program owns the input)
  bool single_instance = false;  // one at a time per display: a second start ends at once
  bool own_window = false;       // a window of its own over the screen, with the grabs
  bool builtin_icons_only = false;
};

RunRules RulesOf(RunMode mode);

// The run mode a first argument gives, as the icon collection reads ParamStr(1): "/p" and "-p"
// a preview, anything else full screen (Embedded is never chosen by the first argument alone).
RunMode RunModeFromFirstArgument(std::string_view first);

}  // namespace hoverkin
