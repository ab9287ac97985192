#include "cmdline.h"

#include <gtest/gtest.h>

#include "errors.h"

namespace hoverkin {
namespace {

TEST(ModeFromArgument, WholeCaseSensitiveSwitches) {
  struct Case {
    const char* arg;
    Mode mode;
  };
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
    try {
      PreviewHostFromArgument(c.text);
      ADD_FAILURE() << "no error for '" << c.text << "'";
    } catch (const EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + std::string(c.text) + "' は整数ではありません");
    }
  }
}

}  // namespace
}  // namespace hoverkin
