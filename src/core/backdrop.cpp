// The backdrop: the screen as it was when the saver started, in the look BackState chooses, and
// the frame buffer as a copy of it. Three block operations at most; no pixel is touched alone.
#include <optional>

#include "Desktop.h"
#include "resources.h"

namespace hoverkin {

namespace {

// How the screen is combined with the backdrop for each BackState; nothing (no copy, a white
// backdrop) for values outside 0..4.
std::optional<RasterOp> ScreenCopyOp(std::int32_t back_state) {
  switch (back_state) {
    case 0:
      return RasterOp::SrcCopy;
    case 1:
    case 2:
    case 3:
      return RasterOp::SrcAnd;
    case 4:
      return RasterOp::NotSrcCopy;
    default:
      return std::nullopt;
  }
}

}  // namespace

void TDesktopWindow::BuildBackdrop() {
  const int width = host_.ScreenWidth(), height = host_.ScreenHeight();
  BackBitmap = std::make_unique<TBitmap>(width, height);  // white

  if (BackState >= 1 && BackState <= 3) {
    // Dimming: the tiled dot pattern, and the one-pixel pen ring along the edges, both through
    // AND onto white, so the screen copy below shows through the pattern's white dots only.
    static constexpr const char* kPatterns[] = {"MASK1", "MASK2", "MASK3"};
    const TPattern8 pattern = LoadPattern(FindResource(kPatterns[BackState - 1]));
    MaskPenRectangle(*BackBitmap, TRect{0, 0, width, height}, pattern);
  }

  if (const auto op = ScreenCopyOp(BackState)) {
    const TPoint origin = host_.ClientOrigin();
    const TBitmap screen = host_.CaptureScreen(origin.X, origin.Y, width, height);
    BitBlt(*BackBitmap, 0, 0, width, height, screen, 0, 0, *op);
  }

  WorkBitmap = std::make_unique<TBitmap>(*BackBitmap);
}

void TDesktopWindow::Resized() {
  if (BackBitmap) BuildBackdrop();
}

}  // namespace hoverkin
