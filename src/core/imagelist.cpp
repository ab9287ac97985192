#include "imagelist.h"

#include "errors.h"

namespace hoverkin {

int TImageList::AddIcon(const TIcon& icon) {
  if (icon.Empty() || icon.Image.Width() != width_ || icon.Image.Height() != height_ ||
      icon.Mask.Width() != width_ || icon.Mask.Height() != height_) {
    throw EInvalidGraphic("Invalid image size");
  }
  icons_.push_back(icon);
  return Count() - 1;
}

void TImageList::GetIcon(int index, TIcon& icon) const {
  if (const TIcon* found = Icon(index)) {
    icon = *found;
  } else {
    icon = TIcon{};
  }
}

const TIcon* TImageList::Icon(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &icons_[static_cast<std::size_t>(index)];
}

}  // namespace hoverkin
