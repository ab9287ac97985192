#include "errors.h"
#include "ico.h"
#include "input_checks.h"

namespace hoverkin::fuzzing {

std::string CheckIcoInput(Input data) {
  TIcon icon;
  try {
    icon = DecodeIco(data);
  } catch (const EInvalidGraphic&) {
    return "";
  }
  if (icon.Image.Width() != 32 || icon.Image.Height() != 32 || icon.Mask.Width() != 32 ||
      icon.Mask.Height() != 32) {
    return "icon not 32x32";
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Pixel m = icon.Mask.At(x, y);
      if (m != kBlack && m != kWhite) return "mask pixel neither black nor white";
    }
  }
  return "";
}

}  // namespace hoverkin::fuzzing
