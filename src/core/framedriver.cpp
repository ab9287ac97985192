/*
 * Runs the form's frames, whole through AppIdle or in steps, and passes input to its handlers.
 * stepping_ spans a stepped frame from draw to finish. closing_ is never cleared and bars new
 * frames both ways.
 */
#include "framedriver.h"

#include <utility>

namespace hoverkin {

FrameDriver::FrameDriver(TDesktopWindow& form, ErrorHandler handler_error)
    : form_(form), handler_error_(std::move(handler_error)) {}

bool FrameDriver::RunFrame() {
  if (closing_) return false;
  bool done = true;
  form_.AppIdle(done);
  // Read again because Close may have been called during the frame's wait.
  return !closing_ && !done;
}

void FrameDriver::DrawFrame() {
  if (closing_ || stepping_) return;
  stepping_ = true;
  form_.in_frame_ = true;
  try {
    form_.DrawFrame();
  } catch (...) {
    // A failed frame is not counted: FinishFrame then finds stepping_ clear and returns.
    form_.in_frame_ = false;
    stepping_ = false;
    throw;
  }
}

std::int32_t FrameDriver::TimeLeft() {
  if (closing_ || !stepping_) return 0;
  return form_.FrameTimeLeft();
}

void FrameDriver::FinishFrame() {
  if (!stepping_) return;
  stepping_ = false;
  form_.in_frame_ = false;
  // Stops at 10, as in AppIdle.
  if (form_.FrameCount < 10) ++form_.FrameCount;
}

bool FrameDriver::InFrame() const {
  return form_.InFrame();
}

void FrameDriver::Close() {
  closing_ = true;
}

void FrameDriver::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    if (handler_error_) handler_error_(error);
  }
}

void FrameDriver::KeyPressed() {
  Guarded([this] { form_.FormKeyDown(); });
}

void FrameDriver::PointerMoved() {
  Guarded([this] { form_.FormMouseMove(); });
}

void FrameDriver::ButtonPressed(int button) {
  if (button == 1) left_pressed_ = true;
}

void FrameDriver::ButtonReleased(int button, bool inside) {
  if (button != 1 || !left_pressed_) return;
  // Cleared even when released outside, so the next click needs a new press.
  left_pressed_ = false;
  if (inside) Guarded([this] { form_.FormClick(); });
}

}  // namespace hoverkin
