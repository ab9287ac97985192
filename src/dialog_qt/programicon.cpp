/*
 * Copies the icon's pixels unchanged, row by row, into a Qt image of its own, so the icon outlives
 * the local bitmap.
 */
#include "programicon.h"

#include <QImage>
#include <QPixmap>
#include <algorithm>

namespace hoverkin {

QIcon ProgramIcon() {
  const TBitmap pixels = ProgramIconPixels();
  if (pixels.Empty()) return {};
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    std::copy_n(pixels.Row(y), pixels.Width(), reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace hoverkin
