// STUB: replaced by the backdrop work.
#include "Desktop.h"

namespace hoverkin {
void TDesktopWindow::BuildBackdrop() {
  BackBitmap = std::make_unique<TBitmap>(host_.ScreenWidth(), host_.ScreenHeight());
  WorkBitmap = std::make_unique<TBitmap>(*BackBitmap);
}
}  // namespace hoverkin
