// SaverRun: the full-screen saver's SaverScreen on Qt's event loop, once its first picture is up:
// the window's events (keys, pointer, exposures, a close request) read from the window's own
// connection, the keyboard and the pointer held, the window kept on top, and the frames run as
// DesktopView runs them: a zero-delay idle timer calls AppIdle, a frame's wait handles events in
// place, a close ends the event loop once the frame in progress has returned.
#pragma once

#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framewait.h"
#include "saverscreen.h"
#include "x11eventsource.h"

typedef union _XEvent XEvent;

namespace hoverkin {

class InputGrab;
class KeepOnTop;
class SignalWatch;

class SaverRun final : public SaverScreen::Loop {
 public:
  explicit SaverRun(SaverScreen& screen);
  ~SaverRun() override;
  SaverRun(const SaverRun&) = delete;
  SaverRun& operator=(const SaverRun&) = delete;

  // Runs Qt's event loop until the close; returns the exit code (0 at once when a close was
  // requested already). SIGTERM and SIGINT from `terminations` end it as a close does.
  int Exec(SignalWatch& terminations);

  // Runs `show` (an error box) with the keyboard and the pointer let go: the box needs them.
  void WithoutGrabs(const std::function<void()>& show);

  // SaverScreen::Loop
  bool Wait(std::int32_t ms) override;
  void Close() override;

 private:
  void OnEvent(const XEvent& event);
  void AfterEvents();
  void StartFrame();
  void Terminate();

  SaverScreen& screen_;
  X11EventSource events_;
  std::unique_ptr<InputGrab> input_grab_;
  std::unique_ptr<KeepOnTop> keep_on_top_;
  std::vector<TRect> exposed_;
  QTimer idle_timer_;
  FrameWait wait_;
  bool terminating_ = false;
  bool frames_stopped_ = false;
  bool left_pressed_ = false;
};

}  // namespace hoverkin
