// The part of the program that runs on Qt: every window but the full-screen saver's first picture.
// It is a module of its own (hoverkin-qt.so), loaded when first needed: Qt's libraries alone take
// longer to load than the saver takes to show its first picture without them.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "cmdline.h"

namespace hoverkin {

class SaverScreen;

class QtPart {
 public:
  virtual ~QtPart() = default;

  // Starts Qt (the application object, the signal watch) unless it runs already.
  virtual void Start() = 0;
  // The stop box of an error raised in an event handler (Qt started for it).
  virtual void ShowHandlerError(const std::exception& error) = 0;
  // The last-resort box of a fatal error (Qt started for it); the caller then ends the program.
  virtual void ReportFatalError(const std::exception& error) = 0;
  // The full-screen saver whose first picture is up: its events and frames on Qt's event loop
  // until it closes. Returns the exit code.
  virtual int RunSaver(SaverScreen& screen) = 0;
  // Every other run of `run.mode` in Qt's windows (for the full-screen saver, the caller holds the
  // claim on the screen already). Returns the exit code.
  virtual int Run(const StartUp& run, const std::string& first_argument,
                  const std::string& second_argument) = 0;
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
