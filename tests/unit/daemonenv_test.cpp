/*
 * Checks which backdrop is chosen from the "NAME=value" entries of the environment: the daemon's
 * picture or plain black.
 */
#include "daemonenv.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace hoverkin {
namespace {

TEST(BackdropFromEnvironment, OnlyXscreensaverOffersADesktopPicture) {
  struct Case {
    std::vector<std::string_view> environment;
    DaemonBackdrop backdrop;
  };
  // The form of the id decides: hexadecimal gives the picture, the same number in decimal gives
  // black. An entry starting with XSECURELOCK_ forces black even beside a hexadecimal id, but the
  // same letters later in a name, as in MY_XSECURELOCK_NOTE, don't count.
  const Case cases[] = {
      {{"HOME=/home/u", "XSCREENSAVER_WINDOW=0x1a00007"}, DaemonBackdrop::DaemonPicture},
      {{"XSCREENSAVER_WINDOW=0X1A00007"}, DaemonBackdrop::DaemonPicture},
      {{}, DaemonBackdrop::DaemonPicture},  // the settings' preview: --window-id alone
      {{"XSCREENSAVER_WINDOW=27262983"}, DaemonBackdrop::Black},
      {{"XSCREENSAVER_WINDOW=0x1a00007", "XSECURELOCK_INSIDE_SAVER_MULTIPLEX=1"},
       DaemonBackdrop::Black},
      {{"XSECURELOCK_SAVER=hoverkin"}, DaemonBackdrop::Black},
      {{"MY_XSECURELOCK_NOTE=1", "XSCREENSAVER_WINDOW=0x5"}, DaemonBackdrop::DaemonPicture},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BackdropFromEnvironment(c.environment), c.backdrop)
        << (c.environment.empty() ? "(empty)" : c.environment.back());
  }
}

}  // namespace
}  // namespace hoverkin
