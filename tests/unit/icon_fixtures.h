// Icons and icon lists built in code for the saver's drawing tests.
#pragma once

#include <memory>

#include "bitmap.h"
#include "imagelist.h"

namespace hoverkin::testing {

// An opaque square icon of one colour.
inline TIcon SolidIcon(Pixel colour, int size = 32) {
  TIcon icon;
  icon.Image.SetSize(size, size);
  icon.Image.Fill(colour & kColourBits);
  icon.Mask.SetSize(size, size);
  icon.Mask.Fill(kBlack);
  return icon;
}

// An icon with every kind of pixel: opaque in colour, transparent, and inverting the target.
inline TIcon PatternIcon(int seed) {
  TIcon icon = SolidIcon(0x102030u * static_cast<Pixel>(seed + 1));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int kind = (x + 2 * y + seed) % 5;
      if (kind == 0) {  // transparent
        icon.Mask.Set(x, y, kWhite);
        icon.Image.Set(x, y, 0);
      } else if (kind == 1) {  // inverts
        icon.Mask.Set(x, y, kWhite);
        icon.Image.Set(x, y, kColourBits);
      }
    }
  }
  return icon;
}

// PatternIcon inside a margin that leaves the target as it is, of another width on each side: the
// icon changes only the part within.
inline TIcon FramedIcon(int seed) {
  TIcon icon = PatternIcon(seed);
  const int left = seed % 4, top = (seed + 1) % 6, right = 32 - (seed + 2) % 5,
            bottom = 32 - seed % 3;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (x >= left && x < right && y >= top && y < bottom) continue;
      icon.Mask.Set(x, y, kWhite);
      icon.Image.Set(x, y, 0);
    }
  }
  return icon;
}

inline std::unique_ptr<TImageList> SolidIconList(int count, int size = 32) {
  auto list = std::make_unique<TImageList>();
  list->SetWidth(size);
  list->SetHeight(size);
  for (int i = 0; i < count; ++i)
    list->AddIcon(SolidIcon(0x010101u * static_cast<Pixel>(i + 1), size));
  return list;
}

}  // namespace hoverkin::testing
