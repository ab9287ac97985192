// STUB: replaced by the frame loop work. Counts frames every Speed milliseconds, draws nothing.
#include "Desktop.h"

namespace hoverkin {
void TDesktopWindow::BeginFrame() {
  in_frame_ = true;
  frame_start_ = ticks_.GetTickCount();
}
std::int32_t TDesktopWindow::FrameTimeLeft() {
  return Speed - TicksElapsed(frame_start_, ticks_.GetTickCount());
}
void TDesktopWindow::EndFrame() {
  if (FrameCount < 10) ++FrameCount;
  in_frame_ = false;
}
void TDesktopWindow::AppIdle(bool& Done) {
  BeginFrame();
  while (FrameTimeLeft() > 0) {
    for (int i = 0; i < 10; ++i) host_.ProcessMessages();
  }
  EndFrame();
  Done = false;
}
}  // namespace hoverkin
