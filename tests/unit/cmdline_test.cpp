/*
 * Checks how command line words become a start-up mode, a window id, setting overrides and
 * warnings. The small parsers for single words are tested first, then ReadCommandLine, which
 * combines them with the window id from the environment, mostly through tables of arguments and
 * wanted results. The last tests hold the help text to the table of setting keys, so that a key
 * with a switch can't lack its line or its description.
 */
#include "cmdline.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "errors.h"
#include "settings.h"
#include "usage.h"

namespace hoverkin {
namespace {

TEST(ModeFromArgument, WholeCaseSensitiveSwitches) {
  struct Case {
    const char* arg;
    Mode mode;
  };
  // The whole argument has to match, so "/c:1234" and "/c " are not the settings switch. Password
  // has only the slash form: "-a" falls back to Saver, as does everything else unknown, the empty
  // string included.
  const Case cases[] = {
      {"/c", Mode::Settings}, {"-c", Mode::Settings},   {"/s", Mode::Saver},    {"-s", Mode::Saver},
      {"/p", Mode::Preview},  {"-p", Mode::Preview},    {"/a", Mode::Password}, {"", Mode::Saver},
      {"-a", Mode::Saver},    {"/S", Mode::Saver},      {"/C", Mode::Saver},    {"/P", Mode::Saver},
      {"/A", Mode::Saver},    {"/c:1234", Mode::Saver}, {"/c ", Mode::Saver},   {"c", Mode::Saver},
      {"/p1", Mode::Saver},
  };
  for (const auto& c : cases) EXPECT_EQ(ModeFromArgument(c.arg), c.mode) << "'" << c.arg << "'";
}

TEST(IsPreviewArgument, OnlyTheTwoPreviewSwitches) {
  EXPECT_TRUE(IsPreviewArgument("/p"));
  EXPECT_TRUE(IsPreviewArgument("-p"));
  EXPECT_FALSE(IsPreviewArgument("/P"));
  EXPECT_FALSE(IsPreviewArgument("/s"));
  EXPECT_FALSE(IsPreviewArgument(""));
}

TEST(PreviewHostFromArgument, DecimalOrHexadecimalElseConvertError) {
  struct Case {
    const char* text;
    std::int32_t value;  // -1: not an integer
  };
  // Leading blanks and the prefixes 0x, 0X and $ are accepted. A prefix without digits, or digits
  // followed by other characters, is an error and not a partial number.
  const Case cases[] = {
      {"2097153", 2097153}, {"  42", 42}, {"0x200001", 0x200001},
      {"0X1f", 31},         {"$1F", 31},  {"0", 0},
      {"abc", -1},          {"", -1},     {"0x", -1},
      {"0xZZ", -1},         {"12x", -1},
  };
  for (const auto& c : cases) {
    if (c.value >= 0) {
      EXPECT_EQ(PreviewHostFromArgument(c.text), c.value) << "'" << c.text << "'";
      continue;
    }
    // A plain EXPECT_THROW would not see the message, which must quote the text exactly as given.
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
      PreviewHostFromArgument(c.text);
      ADD_FAILURE() << "no error for '" << c.text << "'";
    } catch (const EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + std::string(c.text) + "' は整数ではありません");
    }
  }
}

TEST(WindowIdFromText, HexOrDecimalWithin32Bits) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  };
  // Stricter than the preview host: no leading blanks, no sign and no $ prefix. 4294967295 is the
  // largest 32-bit value, and one more gives no id instead of wrapping to 0. A plain "0" does
  // parse here; ReadCommandLine is what turns it down as a window.
  const Case cases[] = {
      {"0x1a00007", 0x1a00007},
      {"0XFFFFFFFF", 0xFFFFFFFFu},
      {"27262983", 27262983},
      {"4294967295", 0xFFFFFFFFu},
      {"0", 0},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {" 12", std::nullopt},
      {"-5", std::nullopt},
      {"$1F", std::nullopt},
      {"12ab", std::nullopt},
      {"0x1g", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowIdFromText(c.text), c.id) << "'" << c.text << "'";
}

// A null env stands for a variable that is not set, which the table below keeps apart from one set
// to an empty string.
StartUp Read(std::vector<std::string> args, const char* env = nullptr) {
  return ReadCommandLine(args, env);
}

TEST(ReadCommandLine, TheStartUpTable) {
  struct Case {
    std::vector<std::string> args;
    const char* env;  // XSCREENSAVER_WINDOW
    Mode mode;
    std::uint32_t window;
  };
  // The first argument decides how the rest is read: after "/p" the --window-id is not used, and
  // after the unknown "--bogus" even --help is ignored. The environment's id counts only with
  // --root, and an id given by switch goes before it, so 0x2a wins over 0x400001. Without a usable
  // id the mode falls back to Saver with window 0.
  const Case cases[] = {
      // The Windows-style first argument keeps its meaning, whatever the environment says.
      {{}, "0x400001", Mode::Saver, 0},
      {{"/s", "--root"}, "0x400001", Mode::Saver, 0},
      {{"/c"}, nullptr, Mode::Settings, 0},
      {{"/p", "123", "--window-id", "0x5"}, nullptr, Mode::Preview, 0},
      {{"/a"}, nullptr, Mode::Password, 0},
      {{"-a"}, nullptr, Mode::Saver, 0},
      {{"--bogus", "--help"}, nullptr, Mode::Saver, 0},
      {{"root"}, "0x400001", Mode::Saver, 0},
      // The daemons' conventions.
      {{"-root"}, "0x400001", Mode::Embedded, 0x400001},
      {{"--root"}, "4194305", Mode::Embedded, 4194305},
      {{"--root"}, nullptr, Mode::Saver, 0},
      {{"--root"}, "", Mode::Saver, 0},
      {{"--root"}, "nonsense", Mode::Saver, 0},
      {{"--root"}, "0", Mode::Saver, 0},
      {{"--root", "--window-id", "0x2a"}, "0x400001", Mode::Embedded, 42},
      {{"-window-id", "77"}, nullptr, Mode::Embedded, 77},
      {{"--window-id", "x"}, nullptr, Mode::Saver, 0},
      {{"--window-id"}, nullptr, Mode::Saver, 0},
      {{"--fps", "--install", "--visual", "default", "--root"}, "0x9", Mode::Embedded, 9},
      {{"--speed", "20"}, "0x9", Mode::Saver, 0},
      {{"--help"}, nullptr, Mode::Help, 0},
      {{"--root", "--version"}, "0x9", Mode::Version, 0},
      {{"-help"}, nullptr, Mode::Help, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    const StartUp run = Read(c.args, c.env);
    EXPECT_EQ(run.mode, c.mode) << shown;
    EXPECT_EQ(run.window, c.window) << shown;
  }
}

TEST(ReadCommandLine, SettingSwitchesInEveryPlaceTheyCount) {
  // Each entry holds the key, a number and a text; only IconDir uses the text. A choice is stored
  // as its place in the word list, counted from 0, so "negative" in unchanged, dim, darker, black,
  // negative is 4. A flag is 1, or 0 in its "no-" form.
  const std::vector<SettingOverride> expected = {
      {"Speed", 20, ""},
      {"SpeedGear", 1, ""},
      {"StopOnKey", 0, ""},
      {"StopOnMouseMove", 1, ""},
      {"StopOnMouseClick", 0, ""},
      {"IconSelect", 2, ""},
      {"IconDir", 0, "/usr/share/icons"},
      {"BackState", 4, ""},
      {"Footmark", 1, ""},
  };
  // Listed in the order of the expected overrides, because comparing the vectors compares their
  // order too. "-gear" has a single dash on purpose, as both spellings count.
  const std::vector<std::string> switches = {"--speed",
                                             "20",
                                             "-gear",
                                             "leisurely",
                                             "--no-stop-on-key",
                                             "--stop-on-mouse-move",
                                             "--no-stop-on-mouse-click",
                                             "--icons",
                                             "drive",
                                             "--icon-dir",
                                             "/usr/share/icons",
                                             "--backdrop",
                                             "negative",
                                             "--trails"};
  // Setting switches must work alone, after --root, after either saver switch, and after "/p" with
  // its host number, which must not be taken for a setting or cause a warning.
  for (const std::vector<std::string>& before :
       {std::vector<std::string>{}, {"--root"}, {"/s"}, {"-s"}, {"/p", "99"}}) {
    std::vector<std::string> args = before;
    args.insert(args.end(), switches.begin(), switches.end());
    const StartUp run = Read(args, "0x10");
    EXPECT_EQ(run.overrides, expected) << (before.empty() ? "alone" : before[0]);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  }
  // Every key with a switch is covered above.
  std::size_t with_switch = 0;
  // Each comparison adds 0 or 1. Giving another key a switch without extending the expected list
  // makes the counts differ.
  for (const SettingKey* key : kSettingKeys) with_switch += key->switch_form != SwitchForm::None;
  EXPECT_EQ(with_switch, expected.size());
  // After a first argument that is not a switch of the saver's, nothing is read.
  EXPECT_TRUE(Read({"/c", "--speed", "5"}).overrides.empty());
  EXPECT_TRUE(Read({"/a", "--speed", "5"}).overrides.empty());
  EXPECT_TRUE(Read({"whatever", "--speed", "5"}).overrides.empty());
  // The last of two wins, as the window applies them in order.
  EXPECT_EQ(Read({"--trails", "--no-trails"}).overrides.back(),
            (SettingOverride{"Footmark", 0, ""}));
}

TEST(ReadCommandLine, BadSwitchesAreLeftOutWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* warning;
  };
  // A bad value drops its switch and gives one warning, worded by the kind of switch. A switch at
  // the end of the line without its value and an unknown switch are reported in their own way.
  const Case cases[] = {
      {{"--speed", "fast"}, "\"fast\" is no value for --speed (a number)"},
      {{"--backdrop", "grey"},
       "\"grey\" is no value for --backdrop (one of: unchanged, dim, darker, black, negative)"},
      {{"--gear"}, "--gear needs a value"},
      {{"--root", "--frobnicate"}, "unknown switch \"--frobnicate\" left out"},
      {{"--window-id", "0"}, "\"0\" is no window id"},
  };
  for (const auto& c : cases) {
    const StartUp run = Read(c.args, "0x10");
    EXPECT_TRUE(run.overrides.empty()) << c.args[0];
    // ASSERT stops here if the count is wrong, since the next line reads the first warning.
    ASSERT_EQ(run.warnings.size(), 1u) << c.args[0];
    EXPECT_EQ(run.warnings[0], c.warning);
  }
  // Words that are no switches are ignored without a word, as further arguments always were.
  EXPECT_TRUE(Read({"/s", "extra", "args"}).warnings.empty());
  EXPECT_TRUE(Read({"--root", "extra"}, "0x10").warnings.empty());
  // The good switches of the same line still count.
  const StartUp mixed = Read({"--speed", "x", "--trails"});
  EXPECT_EQ(mixed.overrides, (std::vector<SettingOverride>{{"Footmark", 1, ""}}));
}

// Each switch is told in its own words: a choice by its words, a flag by what it turns on and
// off, never by the numbers the settings file stores ("0 brisk ... any other value leisurely").
TEST(SettingSwitches, EachTellsItsOwnValues) {
  const auto lines = SettingSwitches();
  std::size_t line = 0;
  // SettingSwitches gives lines only for keys that have a switch, in table order, so line advances
  // only for those keys. Skipping the others keeps key and text paired.
  for (const SettingKey* key : kSettingKeys) {
    if (key->switch_form == SwitchForm::None) continue;
    ASSERT_LT(line, lines.size());
    const std::string& text = lines[line++].text;
    EXPECT_FALSE(text.empty()) << key->name;
    EXPECT_EQ(text.find("any other value"), std::string::npos) << key->name << ": " << text;
    if (key->switch_form == SwitchForm::Choice || key->switch_form == SwitchForm::Flag) {
      EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << key->name << ": " << text;
    }
    if (key->switch_form == SwitchForm::Choice) {
      // choices is one string of words separated by blanks, and each word has to appear in the
      // help text.
      std::istringstream words{std::string(key->choices)};
      for (std::string word; words >> word;) {
        EXPECT_NE(text.find(word), std::string::npos)
            << key->name << " never names " << word << ": " << text;
      }
    }
  }
  // Catches surplus lines that belong to no key.
  EXPECT_EQ(line, lines.size());
}

// --help names the scale's sources in the order they count, and what no longer counts.
TEST(UsageText, TellsTheScaleSourcesAndEverySwitch) {
  const std::string text = UsageText("9.9");
  const auto forced = text.find("HOVERKIN_SCALE");
  const auto dpi = text.find("Xft.dpi");
  ASSERT_NE(forced, std::string::npos) << text;
  ASSERT_NE(dpi, std::string::npos) << text;
  // HOVERKIN_SCALE has to be named first, since the text lists the sources in order of precedence.
  EXPECT_LT(forced, dpi) << text;
  EXPECT_NE(text.find("QT_SCALE_FACTOR"), std::string::npos) << text;
  // Each switch's text follows its form, wrapped to 79 columns.
  std::istringstream lines(text);
  std::string unwrapped;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;
    // Undoes the wrapping: a line indented by six blanks continues the one before and is joined
    // with a space, and any other line starts anew. A switch's form and its wrapped description
    // thus become one line, which the search below can match whole.
    unwrapped += line.starts_with("      ") ? " " + line.substr(6) : "\n" + line;
  }
  for (const SwitchHelp& line : SettingSwitches()) {
    // The newlines on both sides keep a match from starting or ending inside a longer line.
    EXPECT_NE(unwrapped.find("\n  " + line.form + " " + line.text + "\n"), std::string::npos)
        << line.form << " in\n"
        << unwrapped;
  }
}

TEST(SettingSwitches, OneLinePerOverridableKey) {
  const auto lines = SettingSwitches();
  // ASSERT because the lines below index into the list. A flag shows both its forms on one line,
  // while a choice lists its words in the order of their stored numbers.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].form, "--speed N");
  EXPECT_EQ(lines[1].form, "--gear brisk|leisurely");
  EXPECT_EQ(lines[2].form, "--stop-on-key, --no-stop-on-key");
  EXPECT_EQ(lines[6].form, "--icon-dir PATH");
  EXPECT_EQ(lines[7].form, "--backdrop unchanged|dim|darker|black|negative");
}

}  // namespace
}  // namespace hoverkin
