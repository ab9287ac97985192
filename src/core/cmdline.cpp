/*
 * Turns the program's arguments into a StartUp: a mode, a window, setting overrides and warnings.
 * ReadCommandLine picks one of two styles from the first argument alone: the short one (/s, /c,
 * /p) or the long switches known by name. In both, ReadSwitches adds what it finds to the same
 * StartUp, but hands window requests back separately, and only the long style acts on them.
 * Setting switches are looked up in kSettingKeys, the table SettingSwitches also turns into help
 * lines, so the two agree. A bad value gives a warning and parsing goes on.
 */
#include "cmdline.h"

#include "rtl.h"
#include "settings.h"

namespace hoverkin {

Mode ModeFromArgument(std::string_view first) {
  if (first == "/c" || first == "-c") return Mode::Settings;
  if (first == "/s" || first == "-s") return Mode::Saver;
  if (first == "/p" || first == "-p") return Mode::Preview;
  if (first == "/a") return Mode::Password;
  // No argument, an unknown word and "-a" all end here.
  return Mode::Saver;
}

bool IsPreviewArgument(std::string_view first) {
  return first == "/p" || first == "-p";
}

std::int32_t PreviewHostFromArgument(std::string_view text) {
  // StrToInt runs only when the first reading yields nothing, so its treatment of bad text is what
  // the caller gets.
  if (auto value = TryIniTextToInt(text)) return *value;
  return StrToInt(text);
}

std::optional<std::uint32_t> WindowIdFromText(std::string_view text) {
  unsigned base = 10;
  // "0x1F" gives 1 * 16 + 15 = 31. A bare "0x" stays in base 10 and is refused at the "x". Zero is
  // a valid result here; the callers in this file turn it down themselves.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after each digit, so the value is below 2^32 before the next multiplication and
    // cannot overflow 64 bits, however long the text.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

namespace {

// "--name" or "-name" without its dashes; empty for anything else.
std::string_view SwitchName(std::string_view arg) {
  // Two dashes are tested first: "--fps" also starts with one and would otherwise come out as
  // "-fps".
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with("-")) return arg.substr(1);
  return {};
}

// The position of `word` among the blank-separated `choices`.
std::optional<std::int32_t> ChoiceIndex(std::string_view choices, std::string_view word) {
  std::int32_t index = 0;
  while (!choices.empty()) {
    const auto end = choices.find(' ');
    // For "a b c" and the word "b", the first pass drops "a " and the second returns 1. The last
    // choice has no blank after it, so substr takes all that is left.
    if (choices.substr(0, end) == word) return index;
    if (end == std::string_view::npos) break;
    choices.remove_prefix(end + 1);
    ++index;
  }
  return std::nullopt;
}

// Built by appending: GCC 12 at -O3 sees a false overlap in std::string::replace.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  // The text is cut past each match, so what was put in is never searched again. `what` must not
  // be empty: it would match at 0 forever.
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what)) {
    out.append(text.substr(0, at)).append(with);
    text.remove_prefix(at + what.size());
  }
  return out.append(text);
}

// The settings key a switch name overrides, and whether it is the "no-" form of a flag.
struct SwitchMatch {
  const SettingKey* key = nullptr;
  bool negated = false;
};

SwitchMatch FindSettingSwitch(std::string_view name) {
  for (const SettingKey* entry : kSettingKeys) {
    const SettingKey& key = *entry;
    if (key.switch_form == SwitchForm::None) continue;
    if (name == key.option) return {&key, false};
    // Only flags have a "no-" form; before any other option it leaves the name unmatched.
    if (key.switch_form == SwitchForm::Flag && name.starts_with("no-") &&
        name.substr(3) == key.option) {
      return {&key, true};
    }
  }
  return {};
}

bool IsDaemonSwitch(std::string_view name) {
  // These names must also have a branch in ReadSwitches. This list only decides whether a first
  // argument selects the long style.
  return name == "root" || name == "window-id" || name == "fps" || name == "install" ||
         name == "visual" || name == "help" || name == "version";
}

// Reads the switches from args[from] on into `run`. Returns what --root and --window-id asked.
struct Placement {
  bool root = false;
  std::optional<std::uint32_t> window;
};

Placement ReadSwitches(std::span<const std::string> args, std::size_t from, StartUp& run) {
  Placement placement;
  const auto warn = [&](std::string text) { run.warnings.push_back(std::move(text)); };
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string_view name = SwitchName(arg);
    const bool has_value = i + 1 < args.size();
    if (name == "root") {
      placement.root = true;
    } else if (name == "window-id") {
      if (!has_value) {
        warn(arg + " needs a window id");
        continue;
      }
      // The next word is taken as the value even if it starts with a dash. A bad id keeps an
      // earlier good one; among good ones the last wins.
      const std::string& text = args[++i];
      if (auto id = WindowIdFromText(text); id && *id != 0) {
        placement.window = id;
      } else {
        warn("\"" + text + "\" is no window id");
      }
    } else if (name == "fps" || name == "install") {
      // The daemons' own switches with no meaning here.
    } else if (name == "visual") {
      // The value is skipped so that it is not read as a switch.
      if (has_value) ++i;
    } else if (name == "help") {
      // Of help and version, whichever comes first stays.
      if (run.mode != Mode::Version) run.mode = Mode::Help;
    } else if (name == "version") {
      if (run.mode != Mode::Help) run.mode = Mode::Version;
    } else if (const SwitchMatch match = FindSettingSwitch(name); match.key) {
      const SettingKey& key = *match.key;
      SettingOverride value{key.name, 0, {}};
      if (key.switch_form == SwitchForm::Flag) {
        value.number = match.negated ? 0 : 1;
        run.overrides.push_back(std::move(value));
        continue;
      }
      if (!has_value) {
        warn(arg + " needs a value");
        continue;
      }
      const std::string& text = args[++i];
      std::optional<std::int32_t> number;
      switch (key.switch_form) {
        case SwitchForm::Number:
          number = TryIniTextToInt(text);
          break;
        case SwitchForm::Choice:
          number = ChoiceIndex(key.choices, text);
          break;
        case SwitchForm::Text:
          value.text = text;
          run.overrides.push_back(std::move(value));
          // Continues the argument loop, not the switch: text needs no number and must not reach
          // the check below.
          continue;
        default:
          break;
      }
      if (!number) {
        warn("\"" + text + "\" is no value for " + arg +
             (key.switch_form == SwitchForm::Choice
                  ? " (one of: " + ReplaceAll(std::string(key.choices), " ", ", ") + ")"
                  : std::string(" (a number)")));
        continue;
      }
      value.number = *number;
      run.overrides.push_back(std::move(value));
    } else if (arg.starts_with("-")) {
      warn("unknown switch \"" + arg + "\" left out");
    }  // other words are ignored, as further arguments always were
  }
  return placement;
}

}  // namespace

StartUp ReadCommandLine(std::span<const std::string> args, const char* xscreensaver_window) {
  StartUp run;
  const std::string first = args.empty() ? std::string() : args[0];
  const std::string_view name = SwitchName(first);
  // The length test keeps two-character arguments such as "-s" in the short style, whatever the
  // table holds.
  const bool x_style = first.size() > 2 && (IsDaemonSwitch(name) || FindSettingSwitch(name).key);
  if (!x_style) {
    run.mode = ModeFromArgument(first);
    // Setting switches may follow the saver's and the preview's own arguments.
    if (first == "/s" || first == "-s") ReadSwitches(args, 1, run);
    // Starts at 2 because args[1] is the preview's own argument.
    if (run.mode == Mode::Preview) ReadSwitches(args, 2, run);
    return run;
  }
  const Placement placement = ReadSwitches(args, 0, run);
  if (run.mode == Mode::Help || run.mode == Mode::Version) return run;
  // An explicit window id outranks --root, which needs the environment's window as well; without
  // either the mode is left alone.
  if (placement.window) {
    run.mode = Mode::Embedded;
    run.window = *placement.window;
  } else if (placement.root && xscreensaver_window && xscreensaver_window[0]) {
    if (auto id = WindowIdFromText(xscreensaver_window); id && *id != 0) {
      run.mode = Mode::Embedded;
      run.window = *id;
    } else {
      run.warnings.push_back("XSCREENSAVER_WINDOW=\"" + std::string(xscreensaver_window) +
                             "\" is no window id: running full screen");
    }
  }
  return run;
}

std::vector<SwitchHelp> SettingSwitches() {
  std::vector<SwitchHelp> lines;
  for (const SettingKey* entry : kSettingKeys) {
    const SettingKey& key = *entry;
    const std::string option(key.option);
    const std::string summary(key.switch_text);
    switch (key.switch_form) {
      case SwitchForm::None:
        break;
      case SwitchForm::Number:
        lines.push_back({"--" + option + " N", summary});
        break;
      case SwitchForm::Text:
        lines.push_back({"--" + option + " PATH", summary});
        break;
      case SwitchForm::Flag:
        lines.push_back({"--" + option + ", --no-" + option, summary});
        break;
      case SwitchForm::Choice:
        lines.push_back(
            {"--" + option + " " + ReplaceAll(std::string(key.choices), " ", "|"), summary});
        break;
    }
  }
  return lines;
}

}  // namespace hoverkin
