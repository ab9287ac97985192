#include "cmdline.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hoverkin
