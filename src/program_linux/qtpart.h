// The part of the program that runs on Qt: the settings dialog and the message boxes, nothing of
// the saver. It is a module of its own (hoverkin-qt.so), loaded only when one of them is to be
// shown: the savers never map a Qt library otherwise.
#pragma once

#include <exception>
#include <memory>

#include "cmdline.h"

namespace hoverkin {

class QtPart {
 public:
  virtual ~QtPart() = default;

  // Starts Qt (the application object, the signal watch) unless it runs already.
  virtual void Start() = 0;
  // The stop box of an error raised in an event handler (Qt started for it).
  virtual void ShowHandlerError(const std::exception& error) = 0;
  // The last-resort box of a fatal error (Qt started for it); the caller then ends the program.
  virtual void ReportFatalError(const std::exception& error) = 0;
  // The run of `run.mode` in Qt's windows: the settings dialog, or the password request's box.
  // Returns the exit code.
  virtual int Run(const StartUp& run) = 0;
};

// Loads the module beside the program (in the build) or where the package installs it, on the
// first call; a module that cannot be loaded ends the program with a message on stderr.
class QtPartLoader {
 public:
  QtPartLoader(int argc, char** argv) : argc_(argc), argv_(argv) {}
  QtPart& operator()();

 private:
  int argc_;
  char** argv_;
  std::unique_ptr<QtPart> part_;
};

}  // namespace hoverkin

// The module's entry: its QtPart, for the program's arguments (which Qt never sees: it gets the
// program's name alone).
extern "C" hoverkin::QtPart* HoverkinQtPart(int argc, char** argv);
