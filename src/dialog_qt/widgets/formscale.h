// A form's positions, sizes and font height are designed at 96 pixels per inch; on a screen of
// another logical resolution they grow or shrink in proportion.
#pragma once

#include <QRect>
#include <cmath>

namespace hoverkin {

class FormScale {
 public:
  explicit FormScale(int logical_dpi) : dpi_(logical_dpi > 0 ? logical_dpi : 96) {}

  int operator()(int designed) const {
    return static_cast<int>(std::lround(static_cast<double>(designed) * dpi_ / 96.0));
  }
  QRect Rect(int left, int top, int width, int height) const {
    return {(*this)(left), (*this)(top), (*this)(width), (*this)(height)};
  }

 private:
  int dpi_;
};

}  // namespace hoverkin
