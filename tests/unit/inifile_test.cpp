/*
 * Checks the settings file through real files in a temporary folder. Reading tests put raw text on
 * disk and fetch it with the typed getters. Writing tests go through the setters and mostly
 * compare the whole text of the file, so key order and untouched lines count too. TIniFile writes
 * key by key, while TIniUpdate gathers writes until UpdateFile puts them down together. Failures
 * come from a path that cannot exist and from a cap on file size, and the tests then look at what
 * is left on disk.
 */
#include "inifile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "errors.h"
#include "file_size_limit.h"
#include "settings.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using testing::FileSizeLimit;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::string_view kSection = kSettingsSection;

// The members are built in the order they are declared: the path needs the folder and the reader
// needs the path, so keep that order. GoogleTest makes a new fixture for each test, which
// therefore starts with no settings file.
class IniFile : public ::testing::Test {
 protected:
  TempFolder dir;
  std::string path = dir / "Hoverkin.INI";
  TIniFile ini{path};

  // Replaces the whole file with a single key, so a key from an earlier call is gone. The value
  // goes in unescaped, which lets quotes and blanks reach the parser as they are.
  void Holds(const std::string& key, const std::string& value) {
    WriteFile(path, "[Hoverkin]\n" + key + "=" + value + "\n");
  }
};

TEST_F(IniFile, CreatingTouchesNoFile) {
  TIniFile other(dir / "sub/Hoverkin.INI");
  EXPECT_EQ(other.FileName(), dir / "sub/Hoverkin.INI");
  // Neither the file nor its missing parent folder "sub" is made by construction alone.
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(IniFile, ReadIntegerFallsBackToTheDefault) {
  struct Case {
    std::string value;
    std::int32_t want;
  };
  // Hex is taken as 32 raw bits, so $FFFFFFFF is -1, while decimal 2147483648, one past the
  // largest value, gives the default. Trailing text spoils the number: "12ms" is 60, not 12.
  // Quotes come off before parsing, so '0x10' is 16, but a sign before a hex prefix is refused.
  const Case cases[] = {
      {"45", 45},        {" 45", 45},        {"abc", 60},    {"", 60},     {"12ms", 60},
      {"0x1E", 30},      {"$1E", 30},        {"0x", 60},     {"150", 150}, {"-1", -1},
      {"+7", 7},         {"\"7\"", 7},       {"'0x10'", 16}, {"-$1", 60},  {"2147483648", 60},
      {"$FFFFFFFF", -1}, {"0xFFFFFFFF", -1}, {"4 5", 60},    {"\"\"", 60},
  };
  for (const auto& c : cases) {
    Holds("Speed", c.value);
    EXPECT_EQ(ini.ReadInteger(kSection, "Speed", 60), c.want) << "Speed=" << c.value;
  }
  // The key is missing here, and on the last line the section is too; both give the caller's
  // default, even a negative one.
  Holds("Other", "1");
  EXPECT_EQ(ini.ReadInteger(kSection, "Speed", 60), 60);
  EXPECT_EQ(ini.ReadInteger("Elsewhere", "Other", -9), -9);
}

TEST_F(IniFile, ReadBoolIsAnIntegerWithOneOrZeroAsDefault) {
  struct Case {
    std::string value;
    bool want_if_default_true, want_if_default_false;
  };
  // The two columns differ only where the text is no number ("yes", "true", empty), because the
  // caller's default then decides. A number is true unless it is zero, so -1 and 2 are both true.
  const Case cases[] = {
      {"1", true, true},     {"0", false, false},   {"2", true, true}, {"-1", true, true},
      {"yes", true, false},  {"true", true, false}, {"", true, false}, {"0x0", false, false},
      {"$00", false, false}, {" 0 ", false, false},
  };
  for (const auto& c : cases) {
    Holds("StopOnKey", c.value);
    EXPECT_EQ(ini.ReadBool(kSection, "StopOnKey", true), c.want_if_default_true) << c.value;
    EXPECT_EQ(ini.ReadBool(kSection, "StopOnKey", false), c.want_if_default_false) << c.value;
  }
}

TEST_F(IniFile, ReadStringDefaultsOnlyWhenTheKeyIsMissing) {
  EXPECT_EQ(ini.ReadString(kSection, "ActivePage", "TabSheet4"), "TabSheet4");  // no file
  Holds("ActivePage", "");
  // A key that is present but empty is a real value, so the default must not replace it.
  EXPECT_EQ(ini.ReadString(kSection, "ActivePage", "TabSheet4"), "");
  Holds("ActivePage", "tabsheet2");
  EXPECT_EQ(ini.ReadString(kSection, "ActivePage", "TabSheet4"), "tabsheet2");
  Holds("IconDir", std::string(5000, 'd'));
  // A value of 5000 bytes comes back cut to its first 4096, without an error.
  EXPECT_EQ(ini.ReadString(kSection, "IconDir", ""), std::string(4096, 'd'));
  EXPECT_EQ(ini.ReadString(kSection, "ActivePage", "TabSheet4"), "TabSheet4");
}

TEST_F(IniFile, WritesBooleansAsOneOrZeroAndIntegersInPlainDecimal) {
  ini.WriteBool(kSection, "StopOnKey", true);
  ini.WriteBool(kSection, "StopOnMouseMove", false);
  ini.WriteInteger(kSection, "Speed", 7);
  ini.WriteInteger(kSection, "SpeedGear", -1);
  // The smallest 32-bit integer has no positive counterpart, so formatting it by negating and
  // adding a minus sign would overflow.
  ini.WriteInteger(kSection, "BackState", INT32_MIN);
  EXPECT_EQ(ReadFile(path),
            "[Hoverkin]\nStopOnKey=1\nStopOnMouseMove=0\nSpeed=7\nSpeedGear=-1\n"
            "BackState=-2147483648\n");
  // Each default is the opposite of, or different from, the value written, so a read that fell
  // back would fail the test.
  EXPECT_TRUE(ini.ReadBool(kSection, "StopOnKey", false));
  EXPECT_FALSE(ini.ReadBool(kSection, "StopOnMouseMove", true));
  EXPECT_EQ(ini.ReadInteger(kSection, "BackState", 1), INT32_MIN);
}

TEST_F(IniFile, AFailedWriteRaisesTheErrorNamingTheFile) {
  // A plain file stands where the path needs a folder, so the settings file cannot be created.
  WriteFile(dir / "config", "a file, not a folder");
  TIniFile blocked(dir / "config/Hoverkin.INI");
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one braced list.
  for (auto write : {+[](TIniFile& f) { f.WriteString(kSection, "IconDir", "/tmp"); },
                     +[](TIniFile& f) { f.WriteInteger(kSection, "Speed", 60); },
                     +[](TIniFile& f) { f.WriteBool(kSection, "StopOnKey", true); }}) {
    try {
      write(blocked);
      ADD_FAILURE() << "no error";
    } catch (const EIniFileError& e) {
      // The message carries only the bare file name; the full path and the system's error text are
      // in Reason().
      EXPECT_STREQ(e.what(), "Hoverkin.INI に書き込めません");
      EXPECT_EQ(e.Reason(), dir / "config/Hoverkin.INI" + ": Not a directory");
    }
  }
  // A value that would break the file is refused the same way.
  EXPECT_THROW(ini.WriteString(kSection, "IconDir", "/a\nSpeed=0"), EIniFileError);
  // The refused value holds a line break that would have started a Speed line of its own. The
  // refusal leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFile, KeysWrittenBeforeAFailureKeepTheirNewValues) {
  ini.WriteInteger(kSection, "Speed", 45);
  ini.WriteString(kSection, "IconDir", "/old");
  bool raised = false;
  {
    // The cap ends with this block. The small text of 33 bytes fits under 2048, the 4000-byte
    // folder does not.
    FileSizeLimit limit(2048);
    try {
      ini.WriteInteger(kSection, "Speed", 90);                       // fits
      ini.WriteString(kSection, "IconDir", std::string(4000, 'n'));  // the disk is "full"
      ini.WriteInteger(kSection, "BackState", 3);                    // never reached
    } catch (const EIniFileError&) {
      raised = true;
    }
  }
  EXPECT_TRUE(raised);
  // The failed write must leave the earlier text whole, neither cut short nor half replaced.
  // Speed=90 had already landed by itself, and BackState is absent because the exception skipped
  // it.
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\nSpeed=90\nIconDir=/old\n");
  // No temporary file may stay beside the settings file after the failure.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
}

// One save: the ten writes land together, as they would one by one; a failure anywhere leaves
// every key as it was and raises the error that names the file.
TEST_F(IniFile, ASaveWritesItsKeysTogetherOrNotAtAll) {
  ini.WriteInteger(kSection, "Speed", 45);
  ini.WriteString(kSection, "IconDir", "/old");
  const std::string before = ReadFile(path);
  TIniUpdate save(path);
  save.WriteInteger(kSection, "Speed", 90);
  save.WriteBool(kSection, "StopOnKey", false);
  save.WriteString(kSection, "IconDir", std::string(4000, 'n'));
  save.WriteInteger(kSection, "BackState", 3);
  EXPECT_EQ(ReadFile(path), before);  // nothing reaches the file before UpdateFile
  {
    FileSizeLimit limit(2048);  // the disk is "full" for the new text
    try {
      save.UpdateFile();
      ADD_FAILURE() << "no error";
    } catch (const EIniFileError& e) {
      EXPECT_STREQ(e.what(), "Hoverkin.INI に書き込めません");
      EXPECT_EQ(e.Reason(), path + ": File too large");
    }
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
  // The failed attempt did not use up the pending writes: the same object succeeds once the cap is
  // gone.
  save.UpdateFile();
  // Keys already in the file keep their places and take new values; new keys follow in the order
  // they were written.
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\nSpeed=90\nIconDir=" + std::string(4000, 'n') +
                                "\nStopOnKey=0\nBackState=3\n");
}

// A settings file that is there but cannot be read reads as missing, and says so on stderr once
// per sequence of reads (a dialog's or a saver's start), with the file and the reason; a missing
// file is normal and says nothing. A save replaces a file too large to be one.
TEST_F(IniFile, AnUnreadableFileIsToldOncePerSequenceOfReads) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    const char* reason;  // nullptr: nothing on stderr
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, nullptr},
      {"too large",
       [](const std::string& p) {
         WriteFile(p, "[Hoverkin]\nSpeed=45\n");
         // Grows the file to one byte over the limit while its start stays valid. A reader that
         // parsed just the beginning would return 45 instead of the default 60.
         std::filesystem::resize_file(p, kMaxProfileBytes + 1);
       },
       "larger than 1048576 bytes"},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    // The case before may have left a file or a folder at this path, so both kinds are cleared.
    std::filesystem::remove_all(path);
    c.make(path);
    for (int sequence = 0; sequence < 2; ++sequence) {
      ::testing::internal::CaptureStderr();
      // A new reader starts a new sequence, so the second round must report the problem again.
      const TIniFile reader(path);
      EXPECT_EQ(reader.ReadInteger(kSection, "Speed", 60), 60) << c.what;
      EXPECT_TRUE(reader.ReadBool(kSection, "StopOnKey", true)) << c.what;
      EXPECT_EQ(reader.ReadString(kSection, "IconDir", "x"), "x") << c.what;
      const std::string said = ::testing::internal::GetCapturedStderr();
      if (c.reason == nullptr) {
        EXPECT_EQ(said, "") << c.what;
        continue;
      }
      // Three reads failed, yet one line break means one message.
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
      EXPECT_NE(said.find(path), std::string::npos) << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
  }
  std::filesystem::remove_all(path);
  WriteFile(path, "[Hoverkin]\nSpeed=45\n");
  std::filesystem::resize_file(path, kMaxProfileBytes + 1);
  TIniUpdate save(path);
  save.WriteInteger(kSection, "Speed", 30);
  save.UpdateFile();
  // The whole text is compared, so none of the oversized file's padding may survive the save.
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\nSpeed=30\n");
}

// A folder path of about 400 Japanese characters (1200 bytes) reads back whole.
TEST_F(IniFile, ALongFolderPathReadsBackAsWritten) {
  // Each round adds 22 bytes, a slash and seven characters of three bytes, so the loop stops at
  // 1210, well under the 4096-byte cut on reading.
  std::string folder;
  while (folder.size() < 1200) folder += "/アイコンの写真";
  ini.WriteString(kSection, "IconDir", folder);
  EXPECT_EQ(TIniFile(path).ReadString(kSection, "IconDir", ""), folder);
}

// One save of the dialog into no file: the ten keys in the order of the save, and every value
// reads back as written.
TEST_F(IniFile, AFreshSaveOfTheTenKeysReadsBack) {
  const std::string folder = "/home/user/アイコン/my icons";
  // The table's order decides the order of the lines in the new file, so reordering it changes the
  // text expected below.
  for (const SettingKey* entry : kSettingKeys) {
    const SettingKey& key = *entry;
    switch (key.type) {
      case SettingType::Integer:
        ini.WriteInteger(kSection, key.name, key.dialog_max);
        break;
      case SettingType::Boolean:
        // StopOnKey alone is written false, so both boolean values make the round trip.
        ini.WriteBool(kSection, key.name, key.name != "StopOnKey");
        break;
      case SettingType::String:
        ini.WriteString(kSection, key.name, key.name == "IconDir" ? folder : "TabSheet2");
        break;
    }
  }
  EXPECT_EQ(ReadFile(path),
            "[Hoverkin]\nSpeed=100\nSpeedGear=1\nStopOnKey=0\nStopOnMouseMove=1\n"
            "StopOnMouseClick=1\nIconSelect=2\nIconDir=" +
                folder + "\nBackState=4\nFootmark=1\nActivePage=TabSheet2\n");
  TIniFile reader(path);
  // The defaults passed in these reads differ from the saved values, so a key that was lost cannot
  // pass unnoticed.
  EXPECT_EQ(reader.ReadInteger(kSection, "Speed", 60), 100);
  EXPECT_EQ(reader.ReadInteger(kSection, "SpeedGear", 0), 1);
  EXPECT_FALSE(reader.ReadBool(kSection, "StopOnKey", true));
  EXPECT_TRUE(reader.ReadBool(kSection, "StopOnMouseMove", false));
  EXPECT_TRUE(reader.ReadBool(kSection, "StopOnMouseClick", false));
  EXPECT_EQ(reader.ReadInteger(kSection, "IconSelect", 0), 2);
  EXPECT_EQ(reader.ReadString(kSection, "IconDir", ""), folder);
  EXPECT_EQ(reader.ReadInteger(kSection, "BackState", 1), 4);
  EXPECT_EQ(reader.ReadInteger(kSection, "Footmark", 0), 1);
  EXPECT_EQ(reader.ReadString(kSection, "ActivePage", "TabSheet4"), "TabSheet2");

  // A second save of other values rewrites the same ten lines in place.
  ini.WriteInteger(kSection, "Speed", 0);
  ini.WriteInteger(kSection, "SpeedGear", -1);
  // An empty string keeps its line as "IconDir=" and does not remove the key.
  ini.WriteString(kSection, "IconDir", "");
  EXPECT_EQ(ReadFile(path),
            "[Hoverkin]\nSpeed=0\nSpeedGear=-1\nStopOnKey=0\nStopOnMouseMove=1\n"
            "StopOnMouseClick=1\nIconSelect=2\nIconDir=\nBackState=4\nFootmark=1\n"
            "ActivePage=TabSheet2\n");
}

}  // namespace
}  // namespace hoverkin
