// The loading notice (the form TfrmLoad) as one picture, drawn the same by every saver edge: the
// raised frame of a sizing border around the white 209 x 91 client area, the label's text
// "意匠制作中" at (36, 32) of it. The text comes drawn already (the resource "NoticeText", made
// by the build tool render_notice_text with the interface's font), so no saver loads a font.
#pragma once

#include "bitmap.h"

namespace hoverkin {

// The client area's size, and the frame's width on each side of it.
inline constexpr int kNoticeClientWidth = 209, kNoticeClientHeight = 91, kNoticeFrameWidth = 4;
// The label's text picture: premultiplied 0xAARRGGBB words, row after row, little-endian.
inline constexpr int kNoticeTextWidth = 141, kNoticeTextHeight = 27;

// 0xFFRRGGBB pixels, the frame included.
TBitmap NoticePicture();

}  // namespace hoverkin
