// The loading notice as one picture, for a window drawn without Qt: the raised frame of a sizing
// border around the white 209 x 91 client area, the label's text at (36, 32) of it, as the form
// TfrmLoad paints them.
#pragma once

#include "bitmap.h"

namespace hoverkin {

// The client area's size, and the frame's width on each side of it.
inline constexpr int kNoticeClientWidth = 209, kNoticeClientHeight = 91, kNoticeFrameWidth = 4;

// 0xFFRRGGBB pixels, the frame included.
TBitmap NoticePicture();

}  // namespace hoverkin
