/*
 * Checks the Markdown table that SettingsMarkdown() renders, first against kSettingKeys for row
 * order and a few sample rows, then against the copy kept between two marker lines of README.md.
 * The second test compares bytes, so a difference in spacing or line ends counts too. On a
 * difference it fails with both texts or, when asked through the environment, rewrites that part
 * of the README in the source folder.
 */
#include "settingsdoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "settings.h"

namespace hoverkin {
namespace {

// The line feed belongs to the marker, so the text after it starts on a fresh line; a README with
// CRLF line ends would not match.
constexpr std::string_view kBegin = "<!-- settings table: begin -->\n";
constexpr std::string_view kEnd = "<!-- settings table: end -->\n";
const std::string kReadme = std::string(HOVERKIN_SOURCE_DIR) + "/README.md";

// A file that cannot be opened gives an empty string, which the check for the markers then
// reports.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SettingsDoc, OneRowPerKeyInTheTablesOrder) {
  const std::string text = SettingsMarkdown();
  std::size_t at = 0;
  for (const SettingKey* key : kSettingKeys) {
    const std::string row = "\n| `" + std::string(key->name) + "` | ";
    const std::size_t found = text.find(row, at);
    ASSERT_NE(found, std::string::npos) << key->name << " missing or out of order";
    // Searching on from here makes a key that is out of order count as missing.
    at = found + row.size();
  }
  EXPECT_NE(text.find("| `Speed` | integer | 60 |"), std::string::npos) << text;
  EXPECT_NE(text.find("| `StopOnKey` | boolean (1 or 0) | 1 |"), std::string::npos) << text;
  EXPECT_NE(text.find("| `IconDir` | text | empty |"), std::string::npos) << text;
  EXPECT_NE(text.find("| `ActivePage` | text | `TabSheet4` |"), std::string::npos) << text;
}

// The README's list of keys is the rendering of the table. HOVERKIN_UPDATE_README=1 rewrites it.
TEST(SettingsDoc, ReadmeListsTheKeysOfTheTable) {
  std::string readme = ReadAll(kReadme);
  const std::size_t begin = readme.find(kBegin);
  const std::size_t end = readme.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << kReadme << " has no line " << kBegin;
  ASSERT_NE(end, std::string::npos) << kReadme << " has no line " << kEnd;
  ASSERT_LT(begin, end);
  const std::size_t from = begin + kBegin.size();
  const std::string rendered = SettingsMarkdown();
  if (readme.compare(from, end - from, rendered) == 0) return;
  if (const char* update = std::getenv("HOVERKIN_UPDATE_README"); update && update[0] == '1') {
    readme.replace(from, end - from, rendered);
    std::ofstream(kReadme, std::ios::binary | std::ios::trunc) << readme;
    // Skipped, not passed, so a run that changed the README stands out.
    GTEST_SKIP() << "rewrote the settings table of " << kReadme;
  }
  FAIL() << "README.md's settings table differs from the settings table in src/core/settings.h. "
            "To regenerate it: HOVERKIN_UPDATE_README=1 build/tests/core_tests "
            "--gtest_filter=SettingsDoc.ReadmeListsTheKeysOfTheTable\nExpected:\n"
         << rendered << "Found:\n"
         << readme.substr(from, end - from);
}

}  // namespace
}  // namespace hoverkin
