// The display system of a full-screen run: from the environment and, only where it decides
// anything, the compositor's answer.
#include "displaysystem.h"

#include <gtest/gtest.h>

#include <optional>

namespace hoverkin {
namespace {

// One row: the environment put in, the compositor's answer, and the choice and message that must
// come out. The offer does two jobs, as it also fixes how often the compositor may be asked: once
// if set, not at all if empty.
struct Case {
  const char* name;
  const char* forced;
  const char* wayland_display;
  bool x_display;
  std::optional<WaylandOffer> offer;  // nothing: the compositor must not be asked
  DisplaySystem expected;
  const char* message;  // a part of the one line expected, or null for none
};

constexpr auto kLayerShell = WaylandOffer::LayerShell;
constexpr auto kNoLayerShell = WaylandOffer::NoLayerShell;
constexpr auto kUnreachable = WaylandOffer::Unreachable;
constexpr auto kX11 = DisplaySystem::X11;
constexpr auto kWayland = DisplaySystem::Wayland;
constexpr auto kNone = DisplaySystem::None;

// Rows differ in as little as possible, so a failure points at one input. An empty WAYLAND_DISPLAY
// counts as none, so nothing is asked. On a refusal an unforced run falls back to X11, even with
// no X display, while a forced one ends with None. With no socket named, the message must name
// "wayland-0".
const Case kCases[] = {
    {"x11 session", nullptr, nullptr, true, std::nullopt, kX11, nullptr},
    {"empty WAYLAND_DISPLAY", nullptr, "", true, std::nullopt, kX11, nullptr},
    {"sway", nullptr, "wayland-1", true, kLayerShell, kWayland, nullptr},
    {"sway without Xwayland", nullptr, "wayland-1", false, kLayerShell, kWayland, nullptr},
    {"gnome", nullptr, "wayland-0", true, kNoLayerShell, kX11, "no layer shell"},
    {"gnome without X", nullptr, "wayland-0", false, kNoLayerShell, kX11, "no X display"},
    {"stale WAYLAND_DISPLAY", nullptr, "wayland-9", true, kUnreachable, kX11, "\"wayland-9\""},
    {"forced x11 on sway", "x11", "wayland-1", true, std::nullopt, kX11, nullptr},
    {"forced wayland", "wayland", "wayland-1", true, kLayerShell, kWayland, nullptr},
    {"forced wayland, default socket", "wayland", nullptr, false, kLayerShell, kWayland, nullptr},
    {"forced wayland on gnome", "wayland", "wayland-0", true, kNoLayerShell, kNone, "=wayland"},
    {"forced wayland, nobody there", "wayland", nullptr, true, kUnreachable, kNone,
     "\"wayland-0\""},
    {"unknown value", "Wayland", "wayland-1", true, kLayerShell, kWayland, "not \"Wayland\""},
    {"unknown value, x11 session", "xorg", nullptr, true, std::nullopt, kX11, "ignored"},
};

TEST(DisplaySystemTest, ChoiceFollowsEnvironmentAndCompositor) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    const DisplayChoice choice = ChooseDisplaySystem(
        {.forced = c.forced, .wayland_display = c.wayland_display, .x_display = c.x_display}, [&] {
          ++asked;
          // A call that the row forbids still gets a valid answer, so the count below reports it
          // instead of an exception from an empty optional.
          return c.offer.value_or(kLayerShell);
        });
    EXPECT_EQ(choice.system, c.expected);
    EXPECT_EQ(asked, c.offer ? 1 : 0);
    if (c.message) {
      // Fatal on a mismatch, because the next lines index the first message.
      ASSERT_EQ(choice.messages.size(), 1u);
      EXPECT_NE(choice.messages[0].find(c.message), std::string::npos) << choice.messages[0];
      EXPECT_EQ(choice.messages[0].find('\n'), std::string::npos);
    } else {
      // The streamed text is evaluated only on failure, so an empty list is not indexed when the
      // check passes.
      EXPECT_TRUE(choice.messages.empty()) << choice.messages[0];
    }
  }
}

// An empty result means the mode is available. A reason comes back only for a non-empty
// WAYLAND_DISPLAY without an X display; with neither display the result is still empty.
TEST(DisplaySystemTest, XWindowModesNeedAnXDisplayOnlyOnWayland) {
  EXPECT_EQ(XWindowModeUnavailable({.wayland_display = "wayland-1", .x_display = true}), "");
  EXPECT_EQ(XWindowModeUnavailable({.wayland_display = nullptr, .x_display = false}), "");
  EXPECT_EQ(XWindowModeUnavailable({.wayland_display = "", .x_display = false}), "");
  EXPECT_NE(XWindowModeUnavailable({.wayland_display = "wayland-1", .x_display = false}), "");
}

}  // namespace
}  // namespace hoverkin
