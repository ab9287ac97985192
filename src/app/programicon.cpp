#include "programicon.h"

#include <QImage>
#include <QPixmap>

#include "errors.h"
#include "ico.h"
#include "resources.h"

namespace hoverkin {

QIcon ProgramIcon() {
  TIcon icon;
  try {
    icon = DecodeIco(FindResource("hoverkin"));
  } catch (const EInvalidGraphic&) {
    return {};
  }
  QImage image(icon.Image.Width(), icon.Image.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Where the mask keeps the background the icon is transparent (a window icon cannot
      // invert what lies under it).
      out[x] =
          icon.Mask.At(x, y) == kBlack ? (0xFF000000u | (icon.Image.At(x, y) & kColourBits)) : 0u;
    }
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace hoverkin
