// Turns SIGTERM and SIGINT into a Qt signal delivered by the event loop (a self-pipe), so the
// program ends the way a closing window ends it, with every piece of state restored.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "terminationsignals.h"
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

}  // namespace hoverkin
