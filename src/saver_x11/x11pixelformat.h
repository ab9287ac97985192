// The pixel layout of a window whose visual is not the frame buffer's own (a 16-bit or 30-bit
// screen, a 32-bit ARGB window of a compositing desktop): frame pixels are converted into it,
// rectangle by rectangle, so that the window shows the same picture.
#pragma once

#include <cstdint>

#include "bitmap.h"

typedef struct _XDisplay Display;
struct _XImage;

namespace hoverkin {

class X11PixelFormat {
 public:
  // The layout of a true-colour visual with these channel masks at `depth` (other visual
  // classes cannot take our colours directly: false then, as for masks that leave a channel out).
  bool Describe(bool true_colour, unsigned long red_mask, unsigned long green_mask,
                unsigned long blue_mask, int depth);
  // The window's pixel value for a frame pixel (its top byte ignored); bits of the depth that hold
  // no colour (an alpha channel) are set: the picture is opaque.
  std::uint32_t Encode(Pixel p) const;
  // Writes `rect` (clipped to both) of `frame` into the same place of `image`, of this layout.
  void Convert(const TBitmap& frame, const TRect& rect, _XImage& image) const;

 private:
  struct Channel {
    int shift = 0, bits = 0;
    std::uint32_t From8(std::uint32_t v) const;
  };
  Channel red_, green_, blue_;
  std::uint32_t opaque_ = 0;
};

}  // namespace hoverkin
