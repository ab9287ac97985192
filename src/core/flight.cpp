// The flight engine: ten slots, each empty or carrying one icon across the window in a straight
// line, launched at random from one of the four edges.
#include <algorithm>

#include "desktop.h"

namespace hoverkin {

namespace {

// The smallest window in which every launch position holds a whole icon.
constexpr int kLaunchRoom = kIconSize + 1;
// Positions are 16-bit: a larger window flies its icons within its first 32767 pixels.
constexpr int kMaxExtent = 32767;

int FlightExtent(int size) {
  return std::clamp(size, 0, kMaxExtent);
}

// Truncates toward zero, as the step fields expect; |raw| <= 50, so any divisor fits 8 bits.
std::int8_t Step(int raw, int divisor) {
  return static_cast<std::int8_t>(raw / divisor);
}

std::int16_t Coordinate(int value) {
  return static_cast<std::int16_t>(value);
}

}  // namespace

void TDesktopWindow::ResetSlots() {
  for (int slot = 1; slot <= kSlotCount; ++slot) SlotIcon[slot] = -1;
}

void TDesktopWindow::SetStepDivisor() {
  SpeedGear = SpeedGear == 0 ? 1 : 5;
}

void TDesktopWindow::MoveSlot(std::int16_t Slot) {
  if (Slot < 1 || Slot > kSlotCount) return;
  const auto s = static_cast<std::size_t>(Slot);
  // The flight rules work in logical pixels, so flights look alike at every display scale.
  const int W = FlightExtent(host_.Width() / scale_);
  const int H = FlightExtent(host_.Height() / scale_);

  if (SlotIcon[s] != -1) {
    // Y before X; a step that leaves the window empties the slot where it stands.
    const int new_y = SlotY[s] + SlotDY[s];
    if (new_y > H - kIconSize || new_y < 0) {
      SlotIcon[s] = -1;
      return;
    }
    const int new_x = SlotX[s] + SlotDX[s];
    if (new_x > W - kIconSize || new_x < 0) {
      SlotIcon[s] = -1;
      return;
    }
    SlotY[s] = Coordinate(new_y);
    SlotX[s] = Coordinate(new_x);
    return;
  }

  if (W < kLaunchRoom || H < kLaunchRoom) return;
  // Frames can start after a show handler that failed before the divisor was set.
  const int D = SpeedGear == 0 ? 1 : SpeedGear;
  const int count = IconList ? std::min(IconList->Count(), kFlyableIcons) : 0;
  // The draws run in table order: edge, position along it, icon, horizontal step, vertical step.
  switch (random_.Random(5)) {
    case 0:  // top
      SlotY[s] = 0;
      SlotX[s] = Coordinate(random_.Random(W - kLaunchRoom));
      SlotIcon[s] = Coordinate(random_.Random(count));
      SlotDX[s] = Step(random_.Random(100) - 50, D);
      SlotDY[s] = Step(random_.Random(45) + 5, D);
      break;
    case 1:  // bottom
      SlotY[s] = Coordinate(H - kLaunchRoom);
      SlotX[s] = Coordinate(random_.Random(W - kLaunchRoom));
      SlotIcon[s] = Coordinate(random_.Random(count));
      SlotDX[s] = Step(random_.Random(100) - 50, D);
      SlotDY[s] = Step(-random_.Random(45) - 5, D);
      break;
    case 2:  // left
      SlotY[s] = Coordinate(random_.Random(H - kLaunchRoom));
      SlotX[s] = 0;
      SlotIcon[s] = Coordinate(random_.Random(count));
      SlotDX[s] = Step(random_.Random(45) + 5, D);
      SlotDY[s] = Step(random_.Random(100) - 50, D);
      break;
    case 3:  // right
      SlotY[s] = Coordinate(random_.Random(H - kLaunchRoom));
      SlotX[s] = Coordinate(W - kLaunchRoom);
      SlotIcon[s] = Coordinate(random_.Random(count));
      SlotDX[s] = Step(-random_.Random(45) - 5, D);
      SlotDY[s] = Step(random_.Random(100) - 50, D);
      break;
    default:  // 4: not this frame
      break;
  }
}

}  // namespace hoverkin
