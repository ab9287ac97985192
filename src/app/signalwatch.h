// Turns SIGTERM and SIGINT into a Qt signal delivered by the event loop (a self-pipe), so the
// program ends the way a closing window ends it, with every piece of state restored.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "uniquefd.h"

namespace hoverkin {

class SignalWatch : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; one watch per process.
  explicit SignalWatch(QObject* parent = nullptr);
  // Puts the default handlers back.
  ~SignalWatch() override;

 signals:
  // SIGTERM or SIGINT arrived.
  void terminationRequested();

 private:
  void Drain();

  UniqueFd read_end_, write_end_;  // the self-pipe
  std::unique_ptr<QSocketNotifier> notifier_;
};

// While one lives, SIGTERM and SIGINT end the process at once with exit code 0. For stretches in
// which the event loop cannot run (the saver's show handler, whose icon scan can take minutes), so
// nothing would read the self-pipe. Safe there: the saver writes no file, and what it changed on
// the display (hidden pointer, windows, the held-off screen saver) the X server undoes when the
// connection goes. Also before the watch exists, and across its start.
class EndAtOnceOnSignal {
 public:
  EndAtOnceOnSignal();
  ~EndAtOnceOnSignal();
  EndAtOnceOnSignal(const EndAtOnceOnSignal&) = delete;
  EndAtOnceOnSignal& operator=(const EndAtOnceOnSignal&) = delete;
};

}  // namespace hoverkin
