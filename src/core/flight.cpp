// STUB: replaced by the flight work.
#include "Desktop.h"

namespace hoverkin {
void TDesktopWindow::ResetSlots() {
  for (int slot = 1; slot <= 10; ++slot) SlotIcon[slot] = -1;
}
void TDesktopWindow::SetStepDivisor() { SpeedGear = SpeedGear == 0 ? 1 : 5; }
void TDesktopWindow::MoveSlot(std::int16_t) {}
}  // namespace hoverkin
