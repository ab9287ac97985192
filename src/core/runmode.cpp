/*
 * Maps a first argument to a run mode, and a run mode to the switches that set it apart.
 */
#include "runmode.h"

#include "cmdline.h"

namespace hoverkin {

RunRules RulesOf(RunMode mode) {
  switch (mode) {
    case RunMode::FullScreen:
      return {.hide_cursor = true,
              .loading_notice = true,
              .user_stops = true,
              .single_instance = true,
              .own_window = true,
              .builtin_icons_only = false};
    case RunMode::Preview:
      // Fields not named here keep RunRules' defaults, which are all false.
      return {.builtin_icons_only = true};
    case RunMode::Embedded:
      return {};
  }
  return {};
}

RunMode RunModeFromFirstArgument(std::string_view first) {
  return IsPreviewArgument(first) ? RunMode::Preview : RunMode::FullScreen;
}

}  // namespace hoverkin
