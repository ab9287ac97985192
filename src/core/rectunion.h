// Rectangles of a frame's changes, made into what a window system takes. UnionInBands: the union
// as non-overlapping boxes in bands, the form a window system's clip takes ("YX-banded"): the
// boxes are sorted by top, then left; boxes that share a row of pixels have the same top and
// bottom; boxes of a band neither overlap nor touch. MergeOverlapping: fewer rectangles covering
// at least the same, for a compositor's damage, which may cover more than changed but costs by
// the rectangle. Both are made without the heap once their vectors have grown to their size, so a
// frame costs no allocation.
#pragma once

#include <span>
#include <vector>

#include "bitmap.h"

namespace hoverkin {

// `bands` receives the union of the non-empty `rects` (which may overlap); adjacent bands of the
// same boxes are one.
void UnionInBands(std::span<const TRect> rects, std::vector<TRect>& bands);

// `merged` receives the non-empty `rects`, two of them replaced by their bounding box wherever
// that box is no larger than the two together (an icon's last and new places, which overlap
// mostly), until no two are: every pixel of `rects` stays covered, by no more area than the
// rectangles' own.
void MergeOverlapping(std::span<const TRect> rects, std::vector<TRect>& merged);

}  // namespace hoverkin
