// UniqueFd: the one owner of a file descriptor. It closes the descriptor when it goes; it moves but
// never copies. Every descriptor the program opens is held in one.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace hoverkin {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes `fd` over; a negative one (a failed open) holds nothing.
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }

  // Gives the descriptor up without closing it.
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes the held descriptor (if any) and takes `fd`. errno is left as it was, so a caller can
  // clean up after a failure and still report that failure's reason.
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0 && fd_ != fd) {
      const int saved = errno;
      ::close(fd_);
      errno = saved;
    }
    fd_ = fd;
  }

  // Closes now and returns close's result (0, or -1 with errno set): for a written file, where a
  // failed close can mean lost data. Holds nothing afterwards, whatever the result.
  int close() noexcept { return fd_ >= 0 ? ::close(release()) : 0; }

 private:
  int fd_ = -1;
};

}  // namespace hoverkin
