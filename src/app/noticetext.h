// The loading notice's text as a picture, drawn at build time with the interface's font: a PNG of
// 141 x 27 pixels, black text on a clear ground.
#pragma once

#include <span>

namespace hoverkin {

std::span<const unsigned char> NoticeTextPng();

}  // namespace hoverkin
