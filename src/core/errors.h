// The program's error types. Every error carries a UTF-8 message meant for a person; where a
// message box shows it, the box adds the closing full stop.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace hoverkin {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}

  // What went wrong underneath (a file and the system's reason), for stderr; the message, meant
  // for a box, need not say it. Empty when the message says it all.
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// A text that is not an integer ("'abc' は整数ではありません").
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A settings write that did not reach the disk ("Hoverkin.INI に書き込めません").
class EIniFileError : public Exception {
 public:
  using Exception::Exception;
};

// A file or resource that is not a usable picture or icon.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace hoverkin
