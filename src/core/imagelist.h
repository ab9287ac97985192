// TImageList: the list of 32x32 icons the saver flies.
#pragma once

#include <vector>

#include "bitmap.h"

namespace hoverkin {

class TImageList {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w) { width_ = w; }
  void SetHeight(int h) { height_ = h; }

  // Appends the icon as the next entry and returns its index. An empty icon, or one whose size is
  // not the list's, raises EInvalidGraphic and adds nothing.
  int AddIcon(const TIcon& icon);
  // Makes `icon` a copy of entry `index`; for an index the list does not hold it ends up empty.
  void GetIcon(int index, TIcon& icon) const;
  // Entry `index`, or null when the list does not hold it (drawing without a copy).
  const TIcon* Icon(int index) const;
  int Count() const { return static_cast<int>(icons_.size()); }

 private:
  int width_ = 32;
  int height_ = 32;
  std::vector<TIcon> icons_;
};

}  // namespace hoverkin
