#include "programiconpixels.h"

#include "errors.h"
#include "ico.h"
#include "resources.h"

namespace hoverkin {

TBitmap ProgramIconPixels() {
  TIcon icon;
  try {
    icon = DecodeIco(FindResource("hoverkin"));
  } catch (const EInvalidGraphic&) {
    return {};
  }
  TBitmap pixels(icon.Image.Width(), icon.Image.Height());
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      // Where the mask keeps the background the icon is transparent (a window icon cannot
      // invert what lies under it).
      pixels.Set(
          x, y,
          icon.Mask.At(x, y) == kBlack ? (0xFF000000u | (icon.Image.At(x, y) & kColourBits)) : 0u);
    }
  }
  return pixels;
}

}  // namespace hoverkin
