// Icon files come from any folder on disk: DecodeIco must either give a 32x32 icon or raise
// EInvalidGraphic, for every input, within bounded time and memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "errors.h"
#include "ico.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const hoverkin::TIcon icon = hoverkin::DecodeIco(std::span(data, size));
    if (icon.Image.Width() != 32 || icon.Image.Height() != 32 || icon.Mask.Width() != 32 ||
        icon.Mask.Height() != 32) {
      std::abort();
    }
  } catch (const hoverkin::EInvalidGraphic&) {
  }
  return 0;
}
