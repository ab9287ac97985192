/*
 * Tests reading and writing of INI-style settings files, each test in a temporary folder of its
 * own. The tables of cases write raw bytes, call the profile functions and compare the result, for
 * writes the whole file byte for byte. Later tests put the writer under pressure: missing
 * permissions, a full disk, links, processes writing at once and processes killed half way. Many
 * of them finish by listing the folder, which shows that no temporary or other extra file stayed
 * behind. Tests that change permissions or limits put them back before the next round needs the
 * folder.
 */
#include "profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "fileio.h"
#include "ordinary_user.h"
#include "temp_folder.h"

namespace hoverkin {
namespace {

using namespace std::string_literals;
using testing::AsOrdinaryUser;
using testing::FileSizeLimit;
using testing::GiveToOrdinaryUser;
using testing::IsRoot;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Gives each test a folder and the path of a settings file in it. The file itself is not created,
// so a test that needs one writes it first, and a test that does not starts from a missing file.
class Profile : public ::testing::Test {
 protected:
  TempFolder dir;
  // Built from dir, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::string path = dir / "Hoverkin.INI";

  // Reads with the default length limit; tests of the limit call the function directly.
  std::optional<std::string> Get(std::string_view section, std::string_view key) {
    return GetPrivateProfileString(section, key, path);
  }
};

struct ReadCase {
  const char* what;
  // A std::string and not a C string, because one case holds a NUL byte in the middle of its text.
  std::string file;
  std::string section, key;
  // nullopt means that the key was not found, an empty string that it is there with no value. The
  // two must not be confused.
  std::optional<std::string> want;
};

TEST_F(Profile, ReadsTheWayThePlatformDoes) {
  // Besides the result, the cases fix the order of the steps: blanks around a value go first, then
  // one matching pair of quotes. The value = " a b " in double quotes therefore keeps its inner
  // blanks, while the ones outside the quotes are lost.
  const ReadCase cases[] = {
      {"plain", "[Hoverkin]\nSpeed=45\n", "Hoverkin", "Speed", "45"},
      {"names ignore ASCII case", "[HOVERKIN]\nsPEED=45\n", "hoverkin", "speed", "45"},
      {"blanks around requested names", "[Hoverkin]\nSpeed=45\n", "  Hoverkin ", " Speed  ", "45"},
      {"blanks before [ and inside brackets", " \t[ \tHoverkin\t ]\nSpeed=45\n", "Hoverkin",
       "Speed", "45"},
      {"missing ] ends the name at the line end", "[Hoverkin\nSpeed=45\n", "Hoverkin", "Speed",
       "45"},
      {"text after ] is ignored", "[Hoverkin] ; main\nSpeed=45\n", "Hoverkin", "Speed", "45"},
      {"section name ends at the first ]", "[Hover]kin]\nSpeed=45\n", "Hover", "Speed", "45"},
      {"blanks around key and value", "[Hoverkin]\n \t Speed \t=\t 45 \t\n", "Hoverkin", "Speed",
       "45"},
      {"blanks inside the value stay", "[Hoverkin]\nIconDir= /a b/c d \n", "Hoverkin", "IconDir",
       "/a b/c d"},
      {"empty value", "[Hoverkin]\nIconDir=\n", "Hoverkin", "IconDir", ""},
      {"blank-only value", "[Hoverkin]\nIconDir=   \n", "Hoverkin", "IconDir", ""},
      {"value keeps further =", "[Hoverkin]\nIconDir=a=b\n", "Hoverkin", "IconDir", "a=b"},
      {"value keeps [ and ]", "[Hoverkin]\nIconDir=[x]\n", "Hoverkin", "IconDir", "[x]"},
      {"a commented key never matches", "[Hoverkin]\n;Speed=45\n", "Hoverkin", "Speed",
       std::nullopt},
      {"an indented comment neither", "[Hoverkin]\n  ; Speed=45\nSpeed=7\n", "Hoverkin", "Speed",
       "7"},
      {"a value starting with ; is a value", "[Hoverkin]\nSpeed=;45\n", "Hoverkin", "Speed", ";45"},
      {"double quotes lose the outer pair", "[Hoverkin]\nIconDir= \" a b \" \n", "Hoverkin",
       "IconDir", " a b "},
      {"single quotes too", "[Hoverkin]\nIconDir='x'\n", "Hoverkin", "IconDir", "x"},
      {"only the outermost pair", "[Hoverkin]\nIconDir=\"'x'\"\n", "Hoverkin", "IconDir", "'x'"},
      {"unmatched quotes stay", "[Hoverkin]\nIconDir=\"x'\n", "Hoverkin", "IconDir", "\"x'"},
      {"a lone quote stays", "[Hoverkin]\nIconDir=\"\n", "Hoverkin", "IconDir", "\""},
      {"an empty quoted value", "[Hoverkin]\nIconDir=\"\"\n", "Hoverkin", "IconDir", ""},
      {"quotes inside stay", "[Hoverkin]\nIconDir=a\"b\"\n", "Hoverkin", "IconDir", "a\"b\""},
      {"the first key wins", "[Hoverkin]\nSpeed=1\nspeed=2\n", "Hoverkin", "Speed", "1"},
      {"only the first section counts", "[Hoverkin]\nSpeed=1\n[Other]\n[hoverkin]\nFootmark=1\n",
       "Hoverkin", "Footmark", std::nullopt},
      {"first section wins over a later one", "[Hoverkin]\nSpeed=1\n[Hoverkin]\nSpeed=2\n",
       "Hoverkin", "Speed", "1"},
      {"a key of another section", "[Other]\nSpeed=1\n[Hoverkin]\nSpeedGear=1\n", "Hoverkin",
       "Speed", std::nullopt},
      {"a key before every section", "Speed=1\n[Hoverkin]\n", "Hoverkin", "Speed", std::nullopt},
      {"a line without = is no value", "[Hoverkin]\nSpeed\n", "Hoverkin", "Speed", std::nullopt},
      {"CRLF line ends", "[Hoverkin]\r\nSpeed=45\r\nFootmark=1\r\n", "Hoverkin", "Speed", "45"},
      {"CRLF at the end of the file", "[Hoverkin]\r\nSpeed=45\r", "Hoverkin", "Speed", "45"},
      {"no line end at the end", "[Hoverkin]\nSpeed=45", "Hoverkin", "Speed", "45"},
      {"missing section", "[Other]\nSpeed=45\n", "Hoverkin", "Speed", std::nullopt},
      {"missing key", "[Hoverkin]\nSpeedGear=1\n", "Hoverkin", "Speed", std::nullopt},
      {"empty file", "", "Hoverkin", "Speed", std::nullopt},
      {"a prefix of the key is another key", "[Hoverkin]\nSpeedGear=1\n", "Hoverkin", "Speed",
       std::nullopt},
      {"UTF-8 bytes as they are", "[ホバーキン]\nフォルダ=/ホーム/写真\n", "ホバーキン", "フォルダ",
       "/ホーム/写真"},
      {"no case folding beyond ASCII", "[Hoverkin]\n\xc3\x84=1\n", "Hoverkin", "\xc3\xa4",
       std::nullopt},
      {"NUL bytes are ordinary bytes", "[Hoverkin]\nIconDir=a\0b\n"s, "Hoverkin", "IconDir",
       "a\0b"s},
      {"an empty section name", "[]\nSpeed=3\n", "", "Speed", "3"},
      {"a UTF-8 byte-order mark before the first line", "\xEF\xBB\xBF[Hoverkin]\nSpeed=45\n",
       "Hoverkin", "Speed", "45"},
      {"a byte-order mark before a key of no section", "\xEF\xBB\xBFSpeed=45\n[Hoverkin]\n",
       "Hoverkin", "Speed", std::nullopt},
      {"a byte-order mark only at the very start", "[Other]\n\xEF\xBB\xBF[Hoverkin]\nSpeed=45\n",
       "Hoverkin", "Speed", std::nullopt},
  };
  // One path serves all cases, so each round also shows that a read returns the file's present
  // content and nothing remembered from the round before.
  for (const auto& c : cases) {
    WriteFile(path, c.file);
    EXPECT_EQ(Get(c.section, c.key), c.want) << c.what;
  }
}

// A value reads whole up to the longest path the system allows (a long folder path written by the
// dialog must come back as it went in); anything longer is cut there.
TEST_F(Profile, ValuesAreCutToMaxBytes) {
  // The lengths below are written out around 4096; if the constant changes, the test stops here
  // and not with puzzling differences further down.
  ASSERT_EQ(kMaxValueBytes, 4096u);
  // A is longer than the limit, B exactly as long and D well below it. C holds 4097 characters
  // plus two quotes. Were it cut before the quotes are taken off, the result would be an opening
  // quote and 4095 letters.
  WriteFile(path, "[Hoverkin]\nA=" + std::string(5000, 'x') + "\nB=" + std::string(4096, 'y') +
                      "\nC=\"" + std::string(4097, 'z') + "\"\nD=" + std::string(1500, 'w') + "\n");
  EXPECT_EQ(Get("Hoverkin", "A"), std::string(4096, 'x'));
  EXPECT_EQ(Get("Hoverkin", "B"), std::string(4096, 'y'));
  EXPECT_EQ(Get("Hoverkin", "C"), std::string(4096, 'z'));  // quotes go first, then the cut
  EXPECT_EQ(Get("Hoverkin", "D"), std::string(1500, 'w'));
  // A caller's own limit replaces the default. A limit of 0 still finds the key, so the answer is
  // an empty string and not nullopt.
  EXPECT_EQ(GetPrivateProfileString("Hoverkin", "A", path, 5), "xxxxx");
  EXPECT_EQ(GetPrivateProfileString("Hoverkin", "A", path, 0), "");
}

// What a read would cut is never written: the file keeps its old value and says why.
TEST_F(Profile, AValueLongerThanAReadReturnsIsRefused) {
  // The slash and 4095 letters make exactly 4096 bytes, the longest value accepted; the extra "g"
  // below makes 4097.
  const std::string folder = "/" + std::string(kMaxValueBytes - 1, 'f');
  ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "IconDir", folder, path));
  EXPECT_EQ(Get("Hoverkin", "IconDir"), folder);
  // Cleared first, so that the code checked afterwards can only come from this call and not from
  // an earlier failure.
  errno = 0;
  EXPECT_FALSE(WritePrivateProfileString("Hoverkin", "IconDir", folder + "g", path));
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(Get("Hoverkin", "IconDir"), folder);
}

TEST_F(Profile, ReadingNeverCreatesOrTouchesAFile) {
  EXPECT_EQ(Get("Hoverkin", "Speed"), std::nullopt);
  EXPECT_EQ(GetPrivateProfileString("Hoverkin", "Speed", dir / "no/such/folder/x.ini"),
            std::nullopt);
  // Neither the file, nor its folders, nor any helper file may appear through a read.
  EXPECT_TRUE(dir.Names().empty());

  WriteFile(path, "[Hoverkin]\r\nSpeed=45\r\n");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  EXPECT_EQ(Get("Hoverkin", "Speed"), "45");
  EXPECT_EQ(Get("Hoverkin", "Missing"), std::nullopt);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // A file replaced by a new one would get another inode, and one written in place another
  // modification time; comparing both, down to the nanosecond, covers either way of touching it.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\r\nSpeed=45\r\n");
}

TEST_F(Profile, ThingsThatAreNoFileReadAsMissing) {
  std::filesystem::create_directory(path);
  EXPECT_EQ(Get("Hoverkin", "Speed"), std::nullopt);
  std::filesystem::remove(path);
  // Opening a pipe for reading waits for a writer, and none will ever come here, so a mistake
  // shows as a test that hangs and not as one that fails.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // would block a plain open-and-read
  EXPECT_EQ(Get("Hoverkin", "Speed"), std::nullopt);
}

// No settings file is megabytes long; one that is (a sparse or runaway file put in its place) is
// neither read whole on every access nor rewritten.
TEST_F(Profile, AFileBeyondOneMebibyteIsNoSettingsFile) {
  const std::string head = "[Hoverkin]\nSpeed=45\n";
  struct Case {
    std::uintmax_t size;
    std::optional<std::string> read;
    bool writes;
  };
  // The limit is inclusive: 1048576 bytes are still read and written, one byte more is not. The
  // refusal has its own error, EFBIG, and leaves the size as it was.
  for (const Case& c : {Case{1u << 20, "45", true}, Case{(1u << 20) + 1, std::nullopt, false},
                        Case{std::uintmax_t{1} << 30, std::nullopt, false}}) {
    WriteFile(path, head);
    // Growing the file fills it with NUL bytes after the last newline. They form a line of their
    // own, so "45" still reads back clean in the case at the limit.
    std::filesystem::resize_file(path, c.size);  // sparse where the file system allows
    EXPECT_EQ(Get("Hoverkin", "Speed"), c.read) << c.size;
    errno = 0;
    // "60" is as long as "45", so the accepted write leaves the file exactly at the limit and not
    // beyond it.
    EXPECT_EQ(WritePrivateProfileString("Hoverkin", "Speed", "60", path), c.writes) << c.size;
    if (!c.writes) {
      EXPECT_EQ(errno, EFBIG) << c.size;
      EXPECT_EQ(std::filesystem::file_size(path), c.size);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
    }
  }
}

struct WriteCase {
  const char* what;
  std::string before;
  std::string section, key, value;
  // The complete text expected, not just the changed line, so any damage to a neighbouring line
  // shows.
  std::string after;
};

TEST_F(Profile, WritesInPlaceAndKeepsEveryOtherLine) {
  // A section with its own Speed, odd blanks and empty lines. It must come through untouched
  // although the key written has the same name.
  const std::string other = "; settings\n\n[Other]\nSpeed = 9 \n\n";
  // The cases fix where text goes. An existing key is replaced on its line; a new one follows the
  // last entry of the first matching section, before trailing blank lines and comments, which may
  // belong to what comes next. New lines take the line end of the file's first line. An
  // unterminated "A=1" gets its line end before "Speed=60" is added, but an unterminated line that
  // is replaced stays unterminated.
  const WriteCase cases[] = {
      {"into an empty file", "", "Hoverkin", "Speed", "60", "[Hoverkin]\nSpeed=60\n"},
      {"replaces the value where it stands",
       other + "[Hoverkin]\n; speed in ms\nSpeed=45\n\n  Footmark = 1 \n[Last]\nx=1\n", "Hoverkin",
       "Speed", "60",
       other + "[Hoverkin]\n; speed in ms\nSpeed=60\n\n  Footmark = 1 \n[Last]\nx=1\n"},
      {"the whole line goes, the name as given", "[hoverkin]\n  speed = 45 ; old\n", "Hoverkin",
       "Speed", "60", "[hoverkin]\nSpeed=60\n"},
      {"a CRLF line keeps its CRLF", "[Hoverkin]\r\nSpeed=45\r\nFootmark=1\r\n", "Hoverkin",
       "Speed", "60", "[Hoverkin]\r\nSpeed=60\r\nFootmark=1\r\n"},
      {"names given with blanks", "[Hoverkin]\nSpeed=45\n", " Hoverkin ", " Speed ", "60",
       "[Hoverkin]\nSpeed=60\n"},
      {"only the first of duplicate keys", "[Hoverkin]\nSpeed=1\nSpeed=2\n", "Hoverkin", "Speed",
       "60", "[Hoverkin]\nSpeed=60\nSpeed=2\n"},
      {"only the first of duplicate sections", "[Hoverkin]\nA=1\n[Hoverkin]\nSpeed=2\n", "Hoverkin",
       "Speed", "60", "[Hoverkin]\nA=1\nSpeed=60\n[Hoverkin]\nSpeed=2\n"},
      {"a new key after the section's last entry",
       "[Hoverkin]\nA=1\n; note\nB=2\n\n; about Other\n[Other]\nC=3\n", "Hoverkin", "Speed", "60",
       "[Hoverkin]\nA=1\n; note\nB=2\nSpeed=60\n\n; about Other\n[Other]\nC=3\n"},
      {"a commented key is no entry", "[Hoverkin]\nA=1\n;Speed=5\n", "Hoverkin", "Speed", "60",
       "[Hoverkin]\nA=1\nSpeed=60\n;Speed=5\n"},
      {"a new key right after an empty section's header", "[Hoverkin]\n\n[Other]\nC=3\n",
       "Hoverkin", "Speed", "60", "[Hoverkin]\nSpeed=60\n\n[Other]\nC=3\n"},
      {"an unterminated last entry", "[Hoverkin]\nA=1", "Hoverkin", "Speed", "60",
       "[Hoverkin]\nA=1\nSpeed=60\n"},
      {"an unterminated header", "[Hoverkin]", "Hoverkin", "Speed", "60", "[Hoverkin]\nSpeed=60\n"},
      {"an unterminated value replaced", "[Hoverkin]\nSpeed=1", "Hoverkin", "Speed", "60",
       "[Hoverkin]\nSpeed=60"},
      {"a missing section at the end", "[Other]\nC=3\n\n", "Hoverkin", "Speed", "60",
       "[Other]\nC=3\n\n[Hoverkin]\nSpeed=60\n"},
      {"after an unterminated last line", "[Other]\nC=3", "Hoverkin", "Speed", "60",
       "[Other]\nC=3\n[Hoverkin]\nSpeed=60\n"},
      {"a file without sections", "x\n", "Hoverkin", "Speed", "60", "x\n[Hoverkin]\nSpeed=60\n"},
      {"an empty value", "[Hoverkin]\nIconDir=/tmp\n", "Hoverkin", "IconDir", "",
       "[Hoverkin]\nIconDir=\n"},
      {"outer blanks are kept by quoting", "", "Hoverkin", "IconDir", " /a b ",
       "[Hoverkin]\nIconDir=\" /a b \"\n"},
      {"outer quotes are kept by quoting", "", "Hoverkin", "IconDir", "'x'",
       "[Hoverkin]\nIconDir=\"'x'\"\n"},
      {"inner quotes need nothing", "", "Hoverkin", "IconDir", "a\"b",
       "[Hoverkin]\nIconDir=a\"b\n"},
      {"UTF-8 as bytes", "", "Hoverkin", "IconDir", "/ホーム/写真",
       "[Hoverkin]\nIconDir=/ホーム/写真\n"},
      {"a key added to a CRLF file ends in CRLF", "[Hoverkin]\r\nA=1\r\n\r\n[Other]\r\n",
       "Hoverkin", "Speed", "60", "[Hoverkin]\r\nA=1\r\nSpeed=60\r\n\r\n[Other]\r\n"},
      {"a section appended to a CRLF file", "[Other]\r\nC=3\r\n", "Hoverkin", "Speed", "60",
       "[Other]\r\nC=3\r\n[Hoverkin]\r\nSpeed=60\r\n"},
      {"after an unterminated CRLF line", "[Hoverkin]\r\nA=1", "Hoverkin", "Speed", "60",
       "[Hoverkin]\r\nA=1\r\nSpeed=60\r\n"},
      {"after a lone CR at the end", "[Hoverkin]\r\nA=1\r", "Hoverkin", "Speed", "60",
       "[Hoverkin]\r\nA=1\r\nSpeed=60\r\n"},
      {"the first line's end decides", "[Hoverkin]\nA=1\r\n", "Hoverkin", "Speed", "60",
       "[Hoverkin]\nA=1\r\nSpeed=60\n"},
      {"a byte-order mark stays", "\xEF\xBB\xBF[Hoverkin]\nSpeed=45\n", "Hoverkin", "Speed", "60",
       "\xEF\xBB\xBF[Hoverkin]\nSpeed=60\n"},
      {"a key added after a byte-order mark", "\xEF\xBB\xBF[Hoverkin]\nA=1\n", "Hoverkin", "Speed",
       "60", "\xEF\xBB\xBF[Hoverkin]\nA=1\nSpeed=60\n"},
      {"a file of nothing but a byte-order mark", "\xEF\xBB\xBF", "Hoverkin", "Speed", "60",
       "\xEF\xBB\xBF[Hoverkin]\nSpeed=60\n"},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path)) << c.what;
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
    // Reads back with the same names, blanks included, and expects the value as it was given, so
    // the quotes added to protect outer blanks must disappear again.
    EXPECT_EQ(Get(c.section, c.key), c.value) << c.what;
  }
}

TEST_F(Profile, WrittenValuesReadBackUnchanged) {
  // Values that a plain "key=value" line would change on reading: outer blanks would be trimmed
  // and a matching outer pair of quotes removed. The others, such as a leading semicolon or a NUL
  // byte, check that nothing else is altered.
  const std::string values[] = {"",    " ",     "  lead", "trail\t", "\"q\"",
                                "'q'", "\"",    "'a\"",   ";semi",   "a=b",
                                "[x]", "\vv\f", "\"\"",   "x\0y"s,   "ホバーキン"};
  for (const auto& v : values) {
    // All values go to the same key of the same file, so every round but the first also replaces
    // the value of the round before, quoted or not.
    ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "IconDir", v, path));
    EXPECT_EQ(Get("Hoverkin", "IconDir"), v) << "'" << v << "'";
  }
}

TEST_F(Profile, RefusesWhatCouldInjectOtherLines) {
  const std::string before = "[Hoverkin]\nSpeed=45\n";
  struct Bad {
    std::string section, key, value;
  };
  // Written as it stands, the first value would end its line after /tmp and continue with a header
  // and a Speed line of its own. A key may not be blank, hold "=" or a line break, or start with
  // ";" or "[", since it would then read back as something else. A section name may not hold "]"
  // or a line break.
  const Bad bad[] = {
      {"Hoverkin", "IconDir", "/tmp\n[Hoverkin]\nSpeed=0"},
      {"Hoverkin", "IconDir", "/tmp\rSpeed=0"},
      {"Hoverkin", "IconDir", "\n"},
      {"Hoverkin", "Speed\nFootmark", "1"},
      {"Hoverkin", "Speed=0\nx", "1"},
      {"Hoverkin", "A=B", "1"},
      {"Hoverkin", ";Speed", "1"},
      {"Hoverkin", "[Speed]", "1"},
      {"Hoverkin", "", "1"},
      {"Hoverkin", "   ", "1"},
      {"Hover]kin", "Speed", "1"},
      {"Hoverkin\n", "Speed", "1"},
      {"Hoverkin]\nSpeed=0\n[x", "Speed", "1"},
  };
  for (const auto& b : bad) {
    WriteFile(path, before);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileString(b.section, b.key, b.value, path))
        << "[" << b.section << "] " << b.key << "=" << b.value;
    // EINVAL sets bad input apart from a file that could not be written.
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ReadFile(path), before);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
}

TEST_F(Profile, WriteCreatesTheFileAndItsFolders) {
  const std::string deep = dir / "a/b/c/Hoverkin.INI";
  // None of the three folders exists yet; the write has to make them all.
  ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "Speed", "60", deep));
  EXPECT_EQ(ReadFile(deep), "[Hoverkin]\nSpeed=60\n");
  // A new file gets the usual permissions (umask applied), not a temporary file's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(deep.c_str(), &st), 0);
  // The process's umask can be read only by setting it, which is why it is set to 0 and put back
  // above. With a umask of 022 the expected mode is 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(Profile, RewriteKeepsPermissionsAndLeavesNoTemporaryFile) {
  WriteFile(path, "[Hoverkin]\nSpeed=45\n");
  // A mode that differs from the 0644 a new file gets under the common umask of 022, so a
  // replacement made with default permissions would be noticed.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "Speed", std::to_string(i), path));
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask includes the set-id and sticky bits, which must not appear either.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
  EXPECT_EQ(ReadFile(path), "[Hoverkin]\nSpeed=2\n");
}

TEST_F(Profile, RewriteThroughASymbolicLinkKeepsTheLink) {
  const std::string real = dir / "real.ini";
  WriteFile(real, "[Hoverkin]\nSpeed=45\n");
  // The target is relative, so it has to be resolved from the link's folder and not from the
  // working folder of the process.
  std::filesystem::create_symlink("real.ini", path);
  ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "Speed", "60", path));
  // Renaming a new file over the link's own name would turn the link into a regular file and leave
  // real.ini with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadFile(real), "[Hoverkin]\nSpeed=60\n");

  // A link to a file not there yet (through a second link, into a folder not there yet): the
  // file is made at the chain's end, and both links stay.
  const std::string other = dir / "other.ini";
  std::filesystem::create_symlink("dotfiles/hoverkin.ini", other);
  std::filesystem::create_symlink(other, dir / "link.ini");
  // The chain runs from link.ini through an absolute target to other.ini, and from there through a
  // relative one to dotfiles/hoverkin.ini. Both kinds have to be followed, and the folder dotfiles
  // made, before the file can be written.
  ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "Speed", "30", dir / "link.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(other));
  EXPECT_EQ(ReadFile(dir / "dotfiles/hoverkin.ini"), "[Hoverkin]\nSpeed=30\n");
}

TEST_F(Profile, AFolderThatIsAFileFailsAndCreatesNothing) {
  const std::string blocker = dir / "config";
  WriteFile(blocker, "not a folder");
  errno = 0;
  EXPECT_FALSE(WritePrivateProfileString("Hoverkin", "Speed", "60", blocker + "/Hoverkin.INI"));
  // The reason for the failure must reach the caller unchanged: a part of the path is no folder.
  EXPECT_EQ(errno, ENOTDIR);
  // Here a folder would have to be made below the file first, so the failure comes from another
  // step.
  EXPECT_FALSE(
      WritePrivateProfileString("Hoverkin", "Speed", "60", blocker + "/deeper/Hoverkin.INI"));
  EXPECT_EQ(ReadFile(blocker), "not a folder");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config"});
}

TEST_F(Profile, ADirectoryInThePlaceOfTheFileFails) {
  std::filesystem::create_directory(path);
  EXPECT_FALSE(WritePrivateProfileString("Hoverkin", "Speed", "60", path));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // An empty folder shows that the new text was not put inside it by mistake.
  EXPECT_TRUE(std::filesystem::is_empty(path));
}

// The disk filling up half-way through the new text: simulated with a file size limit, which
// holds for root as well.
TEST_F(Profile, AWriteThatRunsOutOfSpaceLeavesTheOldFileWhole) {
  const std::string before = "[Hoverkin]\n; keep me\nSpeed=45\n";
  WriteFile(path, before);
  // Result and error are carried out of the block, because the checks should run only after the
  // limit is lifted; they may write output themselves.
  bool ok = true;
  int err = 0;
  {
    FileSizeLimit limit(2048);
    errno = 0;
    ok = WritePrivateProfileString("Hoverkin", "IconDir", std::string(4000, 'x'), path);
    // Saved at once, since ending the limit may run calls that change errno.
    err = errno;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});

  // A file that was not there before is not left behind empty.
  const std::string fresh = dir / "fresh/Hoverkin.INI";
  {
    // The new text would be 20 bytes long, so 8 bytes break it off inside the section header.
    FileSizeLimit limit(8);
    EXPECT_FALSE(WritePrivateProfileString("Hoverkin", "Speed", "60", fresh));
  }
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

// A file whose owner took the write permission away is read-only for everyone: the write is
// refused and the file stays as it was, whoever writes, root included.
TEST_F(Profile, AReadOnlyFileRefusesTheWriteWhoeverWrites) {
  const std::string before = "[Hoverkin]\nSpeed=45\n";
  struct Case {
    mode_t file, folder;
  };
  // 0444 and 0400 allow no writing to anyone. 0464 lets the group write but not the owner, and
  // still counts as read-only. In the last case the folder refuses changes as well.
  for (const Case c : {Case{0444, 0755}, Case{0400, 0755}, Case{0464, 0775}, Case{0444, 0555}}) {
    for (const bool as_ordinary_user : {false, true}) {
      WriteFile(path, before);
      GiveToOrdinaryUser(dir.path());
      ASSERT_EQ(::chmod(path.c_str(), c.file), 0);
      ASSERT_EQ(::chmod(dir.path().c_str(), c.folder), 0);
      // Gives 0 for a write that went through and the error otherwise. The number has to pass
      // through a child's exit status, so the body uses no assertions.
      auto write = [&] {
        errno = 0;
        return WritePrivateProfileString("Hoverkin", "Speed", "60", path) ? 0 : errno;
      };
      const int result = as_ordinary_user ? AsOrdinaryUser(write) : write();
      // Undone before the checks, so that the next round can work in the folder again even if one
      // of them fails.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      EXPECT_EQ(result, EACCES) << std::oct << c.file << " in " << c.folder
                                << (as_ordinary_user ? " as an ordinary user" : "");
      EXPECT_EQ(ReadFile(path), before);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
      // WriteFile has to open the file again in the next round, which a read-only mode would
      // refuse to an ordinary user.
      ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    }
  }
}

// A file we may write in a folder where we may not make or rename files (a read-only folder, or
// a sticky one and another user's file): the file itself takes the new text, the same file
// (inode, owner, permissions) as before. A full disk there fails before the old text is touched.
TEST_F(Profile, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
  struct Case {
    const char* what;
    mode_t folder;
    bool file_of_root;  // the file belongs to root, with write permission for everyone
  };
  for (const Case c : {Case{"a read-only folder", 0555, false},
                       Case{"a sticky folder and another user's file", 01777, true}}) {
    if (c.file_of_root && !IsRoot()) continue;  // needs a file of another user
    const std::string before = "; mine\r\n[Hoverkin]\r\nSpeed=45\r\nIconDir=/a/b/c\r\n";
    WriteFile(path, before);
    GiveToOrdinaryUser(dir.path());
    if (c.file_of_root) {
      ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    }
    // The owner alone needs write permission in the first case. In the second the writer is not
    // the owner, so everyone gets it.
    ASSERT_EQ(::chmod(path.c_str(), c.file_of_root ? 0666 : 0640), 0);
    if (c.file_of_root) {
      // The folder must belong to root too: in a sticky folder the folder's owner may rename and
      // delete other users' files, and the case would then test nothing.
      ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folder), 0);
    // Taken after all changes of owner and mode, so that it describes the file just as the writer
    // finds it.
    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);

    const int result = AsOrdinaryUser([&] {
      {
        // The old text is 46 bytes long, which leaves room for 54. With 100 letters in place of
        // "/a/b/c" the new text needs 140, so it cannot fit.
        FileSizeLimit full(before.size() + 8);
        if (WritePrivateProfileString("Hoverkin", "IconDir", std::string(100, 'x'), path)) {
          // Results from 100 to 102 tell which step of the body went wrong; the writes further
          // down return their errno.
          return 100;
        }
        if (errno != EFBIG) return 101;
      }
      // Writing in place has no old copy to fall back on, so running out of space must be noticed
      // before the first old byte is overwritten.
      if (ReadFile(path) != before) return 102;
      if (!WritePrivateProfileString("Hoverkin", "Speed", "60", path)) return errno;
      if (!WritePrivateProfileString("Hoverkin", "Footmark", "1", path)) return errno;
      // The new text is five bytes shorter than the one before. Without cutting the file to its
      // new length, the end of the old text would remain after it.
      if (!WritePrivateProfileString("Hoverkin", "IconDir", "/", path)) return errno;  // shorter
      return 0;
    });
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(result, 0) << c.what << ": " << std::strerror(result);
    EXPECT_EQ(ReadFile(path), "; mine\r\n[Hoverkin]\r\nSpeed=60\r\nIconDir=/\r\nFootmark=1\r\n")
        << c.what;
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    // The same inode proves that the file was written in place and not replaced by a new one of
    // the same name.
    EXPECT_EQ(now.st_ino, old.st_ino) << c.what;
    EXPECT_EQ(now.st_uid, old.st_uid) << c.what;
    EXPECT_EQ(now.st_mode, old.st_mode) << c.what;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"}) << c.what;
    // Gives the folder back to the user running the tests, after the ordinary user or root owned
    // it, so that the next round starts alike.
    ASSERT_EQ(::chown(dir.path().c_str(), ::geteuid(), ::getegid()), 0);
  }
}

// Several programs saving at the same moment, each its own keys, into a file that is not there
// yet: every key of every one of them ends up in the file.
TEST_F(Profile, WritersAtTheSameTimeLoseNoKey) {
  constexpr int kWriters = 4, kKeys = 30;
  // The pipe is a starting gate. Each child waits in read until every write end is closed, and so
  // closes its own copy first; otherwise it would wait for itself. The parent closes the last one
  // after all children exist, which makes them start together and collide as much as possible.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char start;
      // Children leave through _exit, so they do not run the exit handlers or flush the output
      // inherited from the test program.
      if (::read(go[0], &start, 1) != 0) ::_exit(2);  // all start when the pipe closes
      for (int k = 0; k < kKeys; ++k) {
        // Names such as W2K7 belong to one writer alone, so a missing key means that another
        // writer's rewrite was based on an outdated text.
        const std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
        if (!WritePrivateProfileString("Hoverkin", key, std::to_string(k), path)) ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  int missing = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
      if (Get("Hoverkin", key) != std::to_string(k)) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  const std::string text = ReadFile(path);
  // One header and 4 times 30 keys make 121 lines. More would mean a second section header or a
  // key written twice, which the lookup above cannot see.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + kWriters * kKeys);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
}

// The ten writes of one save of the dialog.
std::vector<ProfileWrite> TenWrites(const std::string& choice, const std::string& folder) {
  std::vector<ProfileWrite> writes;
  for (const char* key : {"Speed", "SpeedGear", "StopOnKey", "StopOnMouseMove", "StopOnMouseClick",
                          "IconSelect", "IconDir", "BackState", "Footmark", "ActivePage"}) {
    // Every key but IconDir carries the same value. A file whose values differ therefore holds
    // parts of more than one save, which is what the test of simultaneous saves looks for.
    writes.push_back({"Hoverkin", key, std::string(key) == "IconDir" ? folder : choice});
  }
  return writes;
}

// One save leaves exactly the bytes that its writes one by one leave, whatever the file held:
// same lines, same order, same line ends, a byte-order mark kept.
TEST_F(Profile, ABatchLeavesTheBytesOfItsWritesOneByOne) {
  // Missing file, empty file and lone byte-order mark are three different starts; the rest vary
  // line ends, unterminated lines, duplicates and letter case.
  const std::optional<std::string> files[] = {
      std::nullopt,  // no file yet
      "",
      "\xEF\xBB\xBF",
      "[Hoverkin]\nSpeed=45\nIconDir=/old\n",
      "\xEF\xBB\xBF[Hoverkin]\r\nFootmark=1\r\nSpeed=45\r\n",
      "; mine\r\n\r\n[Other]\r\nSpeed=9\r\n",
      "[other]\nx=1\n[HOVERKIN]\n  speed = 45 ; old\nActivePage=TabSheet1\n\n[Last]\ny=2",
      "[Hoverkin]\nSpeed=1\nSpeed=2\n[Hoverkin]\nFootmark=3\n",
      "[Hoverkin]\r\nA=1\r",
      "[Hoverkin]",
      "[Hoverkin]\nA=1\r\n;Speed=5\n",
      "loose line\n",
  };
  // Sections other than the dialog's, and a key written twice, go through the same way.
  std::vector<ProfileWrite> mixed = TenWrites("7", " /a b ");
  // Placed between writes to the main section, so the batch has to change sections and come back.
  mixed.insert(mixed.begin() + 3, {"Other", "Speed", "3"});
  // Without its blanks and regardless of case this is the Speed key that the batch already set to
  // 7. Writes apply in order, so the later 8 must win.
  mixed.push_back({" hoverkin ", " speed ", "8"});
  for (const auto& writes : {TenWrites("1", "/home/u/アイコン"), mixed}) {
    for (const auto& before : files) {
      const std::string one_by_one = dir / "single.ini";
      std::filesystem::remove(path);
      std::filesystem::remove(one_by_one);
      if (before) {
        WriteFile(path, *before);
        WriteFile(one_by_one, *before);
      }
      // The single write serves as the reference: its results are fixed by the tables above, and
      // the batch only has to agree with it.
      for (const ProfileWrite& w : writes) {
        ASSERT_TRUE(WritePrivateProfileString(w.section, w.key, w.value, one_by_one));
      }
      ASSERT_TRUE(WritePrivateProfileStrings(writes, path)) << before.value_or("(none)");
      EXPECT_EQ(ReadFile(path), ReadFile(one_by_one)) << before.value_or("(none)");
    }
  }
}

// A write refused for any one key leaves the whole batch unwritten.
TEST_F(Profile, ABatchWithARefusedWriteWritesNothing) {
  const std::string before = "[Hoverkin]\nSpeed=45\n";
  struct Case {
    ProfileWrite bad;
    int error;
  };
  for (const Case& c :
       {Case{{"Hoverkin", "IconDir", "/a\nSpeed=0"}, EINVAL},
        Case{{"Hoverkin", ";Speed", "1"}, EINVAL}, Case{{"Hover]kin", "Speed", "1"}, EINVAL},
        Case{{"Hoverkin", "IconDir", std::string(kMaxValueBytes + 1, 'x')}, ENAMETOOLONG}}) {
    WriteFile(path, before);
    std::vector<ProfileWrite> writes = TenWrites("1", "/tmp");
    // Position 6 is just before IconDir, so six good writes come first and four follow. A batch
    // that wrote each entry as it went would leave the first six in the file.
    writes.insert(writes.begin() + 6, c.bad);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStrings(writes, path)) << c.bad.key;
    // The batch reports the same error that the single write gives for the same fault.
    EXPECT_EQ(errno, c.error) << c.bad.key;
    EXPECT_EQ(ReadFile(path), before) << c.bad.key;
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
  // A batch of nothing changes nothing, and makes no file.
  EXPECT_TRUE(WritePrivateProfileStrings({}, dir / "none.ini"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
}

// A file too large to be a settings file: a single write refuses it, a save that asks for it
// replaces it with the file its writes give on their own (also where only the file itself is
// writable).
TEST_F(Profile, ABatchMayReplaceAFileTooLargeToBeOne) {
  // Written to a file that does not exist, these give the text that a replacement must produce.
  // Speed=45 and the filling of the oversized file must leave no trace in it.
  const auto writes = TenWrites("1", "/tmp");
  const std::string fresh = dir / "fresh.ini";
  ASSERT_TRUE(WritePrivateProfileStrings(writes, fresh));
  const std::string sound = ReadFile(fresh);
  // Removed so that the folder listings below can expect a single name.
  std::filesystem::remove(fresh);
  struct Case {
    std::uintmax_t size;
    mode_t folder;
  };
  // Just over the limit, far beyond it, and just over it in a folder where no new file can be
  // made, so the file itself has to be emptied and written.
  for (const Case& c : {Case{kMaxProfileBytes + 1, 0755}, Case{std::uintmax_t{1} << 30, 0755},
                        Case{kMaxProfileBytes + 1, 0555}}) {
    WriteFile(path, "[Hoverkin]\nSpeed=45\n");
    std::filesystem::resize_file(path, c.size);
    errno = 0;
    // Replacing is never the default: without the extra argument the oversized file is refused and
    // keeps its size.
    EXPECT_FALSE(WritePrivateProfileStrings(writes, path)) << c.size;
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(std::filesystem::file_size(path), c.size);

    GiveToOrdinaryUser(dir.path());
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folder), 0);
    const int result = AsOrdinaryUser(
        [&] { return WritePrivateProfileStrings(writes, path, Oversized::Replace) ? 0 : errno; });
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(result, 0) << c.size << " in " << std::oct << c.folder << ": "
                         << std::strerror(result);
    EXPECT_EQ(ReadFile(path), sound) << c.size << " in " << std::oct << c.folder;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
  }
}

// Dialogs saving at the same moment, each its own choice: whoever reads the file, at any time,
// finds the ten keys of one save, never a mix; so does the file in the end.
TEST_F(Profile, SavesAtTheSameTimeNeverMix) {
  constexpr int kSavers = 4, kRounds = 15;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> savers;
  // Counts from 1, and each saver uses its number for all keys, with a slash before it for
  // IconDir. Saver 3 writes nine times "3" and once "/3".
  for (int w = 1; w <= kSavers; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char start;
      if (::read(go[0], &start, 1) != 0) ::_exit(2);
      const auto writes = TenWrites(std::to_string(w), "/" + std::to_string(w));
      for (int r = 0; r < kRounds; ++r) {
        if (!WritePrivateProfileStrings(writes, path)) ::_exit(1);
      }
      ::_exit(0);
    }
    savers.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  // The values of a file's text, one per key line; a whole save has one choice in all of them.
  const auto choices = [](const std::string& text) {
    // Each "=" starts a value that runs to the end of its line. With the slash of IconDir removed,
    // a whole save leaves one element, while a mix of savers 1 and 3 leaves two.
    std::set<std::string> seen;
    for (std::size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
      std::string value = text.substr(at + 1, text.find('\n', at) - at - 1);
      if (!value.empty() && value.front() == '/') value.erase(0, 1);  // IconDir
      seen.insert(value);
    }
    return seen;
  };
  int mixed = 0, looks = 0;
  // Polls without waiting, so the file is read as often as possible while the savers work. waitpid
  // gives 0 for a child still running; one that has been collected gives an error later and counts
  // as finished. After the last has ended the loop body still completes, with one more look.
  for (bool running = true; running;) {
    running = false;
    for (const pid_t pid : savers) running = running || ::waitpid(pid, nullptr, WNOHANG) == 0;
    // Before the first save there may be no file to read, so a look that finds nothing is not
    // counted.
    if (const auto text = ReadRewrittenFile(path, kMaxProfileBytes); text && !text->empty()) {
      ++looks;
      if (choices(*text).size() != 1) ++mixed;
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << looks << " looks";
  const std::string text = ReadFile(path);
  EXPECT_EQ(choices(text).size(), 1u) << text;
  // One header and ten keys: repeated saves replace lines and add none.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hoverkin.INI"});
}

// A save killed at any moment leaves the file as it was before or after it, never half saved.
TEST_F(Profile, ASaveKilledHalfWayLeavesOneWholeChoice) {
  const auto a = TenWrites("1", "/a"), b = TenWrites("2", "/b");
  ASSERT_TRUE(WritePrivateProfileStrings(a, path));
  // The two complete texts are recorded in advance. The second save replaces values on their
  // lines, so both texts have the same keys in the same order and differ only in the values.
  const std::string whole_a = ReadFile(path);
  ASSERT_TRUE(WritePrivateProfileStrings(b, path));
  const std::string whole_b = ReadFile(path);
  int torn = 0;
  // The wait before the kill grows from 1 ms to 10.75 ms in steps of a quarter of a millisecond,
  // so the kills fall on different moments of a save.
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Runs until it is killed, switching between the two choices so that each save really
      // changes the file.
      for (int i = 0;; ++i) WritePrivateProfileStrings(i % 2 == 0 ? a : b, path);
    }
    ::usleep(static_cast<useconds_t>(1000 + round * 250));
    ::kill(pid, SIGKILL);
    // The child must be gone before the file is read, or one of its saves could still be under
    // way.
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    const std::string text = ReadFile(path);
    if (text != whole_a && text != whole_b) ++torn;
  }
  EXPECT_EQ(torn, 0);
}

// A writer killed half way leaves its temporary file behind; a later write removes those of its
// own file whose writer is gone or that are old, and nothing else.
TEST_F(Profile, ALaterWriteRemovesStaleTemporaryFiles) {
  // A child that has ended and been collected provides a process number that no longer belongs to
  // a running writer.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
  struct Case {
    std::string name;
    // Whether the file must still be there after the next write.
    bool stays;
    bool old = false;
    bool folder = false;
  };
  // A name is taken for a leftover only if it is a dot, the settings file's name, a process
  // number, a second number and .tmp, with nothing before or after. It goes if that process is
  // gone, or if the file is old although the process lives, as with number 8. Another file's name,
  // a missing number, a letter before the number, a further ending, a folder and process number 0
  // all keep an entry.
  const Case cases[] = {
      {".Hoverkin.INI." + dead + ".1.tmp", false},
      {".Hoverkin.INI." + alive + ".7.tmp", true},
      {".Hoverkin.INI." + alive + ".8.tmp", false, true},
      {".Other.INI." + dead + ".1.tmp", true},
      {".Hoverkin.INI." + dead + ".tmp", true},
      {".Hoverkin.INI.x" + dead + ".1.tmp", true},
      {".Hoverkin.INI." + dead + ".1.tmp.bak", true},
      {"Hoverkin.INI." + dead + ".1.tmp", true},
      {".Hoverkin.INI." + dead + ".2.tmp", true, false, true},
      {".Hoverkin.INI.0.1.tmp", true},
  };
  std::vector<std::string> expected = {"Hoverkin.INI"};
  for (const Case& c : cases) {
    const std::string file = dir / c.name;
    if (c.folder) {
      std::filesystem::create_directory(file);
    } else {
      WriteFile(file, "[Hoverkin]\nSpeed=1\n");
    }
    if (c.old) {
      // Sets both access and modification time an hour back, which is long enough to count as old
      // even for a living process.
      const timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), an_hour_ago, AT_SYMLINK_NOFOLLOW), 0);
    }
    if (c.stays) expected.push_back(c.name);
  }
  // The lists are compared element by element, so the expected names must be in sorted order and
  // not in that of the cases.
  std::sort(expected.begin(), expected.end());
  // An ordinary single write is enough to start the cleaning; it also creates the settings file,
  // which is why that name is in the list from the start.
  ASSERT_TRUE(WritePrivateProfileString("Hoverkin", "Speed", "60", path));
  EXPECT_EQ(dir.Names(), expected);
}

}  // namespace
}  // namespace hoverkin
