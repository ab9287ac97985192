// The command line: which mode a run is in, and the switches that override settings for one run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hoverkin {

enum class Mode { Settings, Saver, Preview, Password, Embedded, Help, Version };

// The mode chosen by the first argument: "/c" "-c" settings, "/s" "-s" saver, "/p" "-p" preview,
// "/a" password request, compared as whole, case-sensitive texts in that order; anything else,
// the empty text included, is the saver.
Mode ModeFromArgument(std::string_view first);

// True exactly for "/p" and "-p": how the icon collection tells a preview run.
bool IsPreviewArgument(std::string_view first);

// The preview host's window id from the second argument: decimal as StrToInt reads it, or
// hexadecimal after "0x" (or "$"). Raises EConvertError for any other text.
std::int32_t PreviewHostFromArgument(std::string_view text);

// An X window id as the screen-saver daemons write it: "0x" and hexadecimal digits, or decimal
// digits; nothing else, and at most 32 bits. Nothing for any other text.
std::optional<std::uint32_t> WindowIdFromText(std::string_view text);

// One setting given on the command line: the key of the settings file and its value, as the
// saver would read it from the file (integers and booleans in `number`, IconDir in `text`).
struct SettingOverride {
  std::string_view key;
  std::int32_t number = 0;
  std::string text;
  friend bool operator==(const SettingOverride&, const SettingOverride&) = default;
};

// What a run does, read from all its arguments (argv[1] onwards).
struct StartUp {
  Mode mode = Mode::Saver;
  // Embedded: the window to draw into. Preview keeps its host in the second argument.
  std::uint32_t window = 0;
  std::vector<SettingOverride> overrides;
  // What was wrong with switches that were left out (the run goes on without them).
  std::vector<std::string> warnings;
};

// The start-up table. The Windows-style first argument keeps its meaning ("/c", "/s" ... and any
// unknown first argument: the saver). A first argument in the X screen-saver style ("-root",
// "--root", "-window-id ID", or any switch of SwitchHelp, with one dash or two) reads the whole
// line as switches: "--window-id ID" draws into that window; "--root" draws into
// `xscreensaver_window` (the daemon's $XSCREENSAVER_WINDOW, hex or decimal) when it names one,
// else runs the saver. "--fps", "--install" and "--visual X" are accepted and ignored; "--help"
// and "--version" anywhere there ask for those texts. Setting switches count after "/s" and
// "/p HOST" too; each replaces the settings file's value for this run only.
StartUp ReadCommandLine(std::span<const std::string> args, const char* xscreensaver_window);

// The switches, one line each, for --help and the manual.
struct SwitchHelp {
  std::string form;  // "--speed MS"
  std::string text;  // what it does
};
std::vector<SwitchHelp> SettingSwitches();

}  // namespace hoverkin
