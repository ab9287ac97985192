/*
 * Feeds arbitrary bytes to the icon decoder and returns the first broken promise as text, or an
 * empty string when there is none. The bytes are decoded as they came, then a copy goes through
 * the checksum mending and, if that changed anything, is decoded and judged by the same rules. A
 * refusal by EInvalidGraphic counts as a pass.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "errors.h"
#include "ico.h"
#include "input_checks.h"

namespace hoverkin::fuzzing {

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const auto table = [] {
    // Each entry is the remainder of one byte value after eight shifts, so the loop below can take
    // a byte at a time.
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  // PNG's CRC starts from all ones and is inverted at the end; the four bytes "IEND" give
  // 0xAE426082.
  return c ^ 0xFFFFFFFFu;
}

// Reads up to four bytes, most significant first: 01 02 gives 258 when big, 513 otherwise. It
// checks no bounds, so callers must have done so.
std::uint32_t Get(const std::vector<std::uint8_t>& b, std::size_t at, int bytes, bool big) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const std::uint32_t byte = b[at + static_cast<std::size_t>(big ? i : bytes - 1 - i)];
    v = v << 8 | byte;
  }
  return v;
}

// The file with the checksum of every chunk of its PNG images made right. libpng refuses a chunk
// whose checksum is wrong before it looks inside, and almost every change a fuzzer makes breaks
// one: decoding the mended copy too is what lets changed PNG data reach libpng's parsers.
// Returns whether any checksum changed.
bool MendPngChecksums(std::vector<std::uint8_t>& file) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 6) return false;
  const std::size_t count = Get(file, 4, 2, false);
  bool changed = false;
  // The count is only the file's claim, so each 16-byte entry must also fit: 22 bytes hold one
  // entry, a second needs 38.
  for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
    // In 64 bits the sum of two 32-bit values cannot wrap past the size check below.
    const std::uint64_t size = Get(file, 6 + 16 * i + 8, 4, false);
    const std::uint64_t offset = Get(file, 6 + 16 * i + 12, 4, false);
    if (offset + size > file.size() || size < sizeof kSignature ||
        !std::equal(kSignature, kSignature + 8,
                    file.begin() + static_cast<std::ptrdiff_t>(offset))) {
      continue;
    }
    const std::size_t end = static_cast<std::size_t>(offset + size);
    for (std::size_t at = static_cast<std::size_t>(offset) + 8; end - at >= 12;) {
      const std::size_t length = Get(file, at, 4, true);
      // Twelve bytes go to length, type and checksum. With 20 left, a length up to 8 fits; a
      // longer one ends the walk, leaving the rest of this image as it was.
      if (length > end - at - 12) break;
      // The checksum covers the type and the data but not the length field.
      const std::uint32_t crc = Crc32(&file[at + 4], length + 4);
      if (Get(file, at + 8 + length, 4, true) != crc) {
        for (int b = 0; b < 4; ++b) {
          file[at + 8 + length + static_cast<std::size_t>(b)] =
              static_cast<std::uint8_t>(crc >> (24 - 8 * b));
        }
        changed = true;
      }
      at += 12 + length;
    }
  }
  return changed;
}

std::string CheckDecode(Input data) {
  TIcon icon;
  try {
    icon = DecodeIco(data);
  } catch (const EInvalidGraphic&) {
    // Only this exception is an accepted refusal; others leave the check uncaught.
    return "";
  }
  if (icon.Image.Width() != 32 || icon.Image.Height() != 32 || icon.Mask.Width() != 32 ||
      icon.Mask.Height() != 32) {
    return "icon not 32x32";
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Pixel m = icon.Mask.At(x, y);
      if (m != kBlack && m != kWhite) return "mask pixel neither black nor white";
    }
  }
  return "";
}

}  // namespace

std::string CheckIcoInput(Input data) {
  if (auto failed = CheckDecode(data); !failed.empty()) return failed;
  std::vector<std::uint8_t> mended(data.begin(), data.end());
  // With nothing mended, a second decode would only repeat the first.
  if (!MendPngChecksums(mended)) return "";
  if (auto failed = CheckDecode(mended); !failed.empty()) return failed + " (checksums mended)";
  return "";
}

}  // namespace hoverkin::fuzzing
