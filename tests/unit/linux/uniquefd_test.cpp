#include "uniquefd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace hoverkin {
namespace {

bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

struct Pipe {
  int read_end = -1, write_end = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) read_end = fds[0], write_end = fds[1];
  }
};

TEST(UniqueFd, ClosesWhatItHoldsExactlyOnce) {
  Pipe p;
  ASSERT_GE(p.read_end, 0);
  {
    UniqueFd a(p.read_end);
    UniqueFd b(p.write_end);
    EXPECT_TRUE(a);
    UniqueFd moved(std::move(a));  // the new owner closes it; the old one holds nothing
    EXPECT_FALSE(a);
    EXPECT_EQ(moved.get(), p.read_end);
    b = std::move(moved);  // b's own descriptor is closed at once
    EXPECT_FALSE(IsOpen(p.write_end));
    EXPECT_TRUE(IsOpen(p.read_end));
  }
  EXPECT_FALSE(IsOpen(p.read_end));
}

TEST(UniqueFd, ReleaseGivesUpAndResetKeepsErrno) {
  Pipe p;
  ASSERT_GE(p.read_end, 0);
  int kept = -1;
  {
    UniqueFd a(p.read_end);
    kept = a.release();
    EXPECT_FALSE(a);
  }
  EXPECT_TRUE(IsOpen(kept));
  UniqueFd a(kept);
  errno = ENOSPC;  // the failure being reported
  a.reset(p.write_end);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(IsOpen(kept));
  a.reset(p.write_end);  // taking the same descriptor again must not close it
  EXPECT_TRUE(IsOpen(p.write_end));
  EXPECT_EQ(a.close(), 0);
  EXPECT_FALSE(IsOpen(p.write_end));
  EXPECT_EQ(a.close(), 0);  // holds nothing any more
  EXPECT_FALSE(UniqueFd(-1));
}

}  // namespace
}  // namespace hoverkin
