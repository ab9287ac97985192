// The program's error types. Every error carries a UTF-8 message meant for a person; where a
// message box shows it, the box adds the closing full stop.
#pragma once

#include <stdexcept>
#include <string>

namespace hoverkin {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
