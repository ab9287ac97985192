// The union of rectangles as non-overlapping boxes in bands, the form a window system's clip takes
// ("YX-banded"): the boxes are sorted by top, then left; boxes that share a row of pixels have the
// same top and bottom; boxes of a band neither overlap nor touch. Made without the heap once
// `bands` has grown to its size, so a frame's clip costs no allocation.
#pragma once

#include <span>
#include <vector>

#include "bitmap.h"

namespace hoverkin {

// `bands` receives the union of the non-empty `rects` (which may overlap); adjacent bands of the
// same boxes are one.
void UnionInBands(std::span<const TRect> rects, std::vector<TRect>& bands);

}  // namespace hoverkin
