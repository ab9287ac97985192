// FrameDriver: the frames of one saver form and the rules of a run's end, the same on every display
// system. An edge creates its window and the form, forwards its events here and sleeps in its own
// loop; it decides nothing of its own about when a run ends.
//
// - Close (a stop by the user's input, a close request, the host window gone, SIGTERM): no frame
//   starts after it. The frame in progress may finish drawing, but its remaining wait is cut short:
//   the host's Wait sees Closing() and returns false, so no Speed, however long, holds the user.
// - A click is a left-button press and release, the release inside the window.
// - An error raised by an input handler goes to `handler_error` (the edge shows its box) and the
//   run goes on; an error of the frame routine itself leaves RunFrame/DrawFrame: it is fatal.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "desktop.h"

namespace hoverkin {

// The longest frame wait during which an edge may leave the display server's messages waiting in
// its socket. The server answers each frame about a millisecond after it, and a wake then costs as
// much as the frame on a machine that idles its processor meanwhile; read at the wait's end
// instead, input still ends the saver within this time. Longer waits watch the socket throughout.
// Signals are heard in every wait.
constexpr int kUnwatchedWaitMs = 100;

class FrameDriver {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;
  FrameDriver(TDesktopWindow& form, ErrorHandler handler_error);

  TDesktopWindow& Form() { return form_; }

  // For an edge that runs one form (X11, Win32): one whole frame (AppIdle), whose wait is the
  // host's Wait, unless the run is closing. False once the run is over (before or after the frame).
  bool RunFrame();

  // For an edge that runs several forms on one loop (Wayland, one per output): the same frame in
  // steps. DrawFrame draws and presents (nothing once closing); TimeLeft is what remains of its
  // Speed in milliseconds (<= 0: the next frame is due; 0 at once when closing); FinishFrame counts
  // it. Never call DrawFrame again before FinishFrame.
  void DrawFrame();
  std::int32_t TimeLeft();
  void FinishFrame();
  bool InFrame() const;

  // Ends the run as described above.
  void Close();
  bool Closing() const { return closing_; }

  // Input, by the form's stop rules (FormKeyDown, FormMouseMove, FormClick).
  void KeyPressed();
  void PointerMoved();
  void ButtonPressed(int button);                // 1 is the left button
  void ButtonReleased(int button, bool inside);  // inside: over the window

 private:
  void Guarded(const std::function<void()>& handler);

  TDesktopWindow& form_;
  ErrorHandler handler_error_;
  bool closing_ = false;
  bool stepping_ = false;
  bool left_pressed_ = false;
};

}  // namespace hoverkin
