// The settings file on Windows lives in the user's roaming application-data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "settings.h"

namespace hoverkin {
namespace {

TEST(Win32SettingsPath, IsHoverkinIniInAppData) {
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  EXPECT_EQ(SettingsFilePath(), std::string(appdata) + "\\Hoverkin.INI");
}

}  // namespace
}  // namespace hoverkin
