/*
 * Keeps equal-sized icons back to back in blocks of pixel words and hands out views into them.
 * AddIcon asks BlockOf for the next place, opens a block if needed, copies the colours, packs the
 * mask to one bit per pixel and records the box that draws. Icon finds the same place again, and
 * Draw passes its view to DrawIcon. Every place is computed from width_ and height_, so changing
 * either empties the list.
 */
#include "imagelist.h"

#include <algorithm>
#include <cstring>

#include "errors.h"
#include "pagememory.h"

namespace hoverkin {

TImageList::Block::Block(std::size_t words) {
  // Not cleared: each entry is written whole before it is read.
  words_ = static_cast<Pixel*>(AllocateLargePages(words * sizeof(Pixel), mapped_));
  if (words_ == nullptr) words_ = new Pixel[words];
}

TImageList::Block::~Block() {
  // mapped_ tells which allocator gave the words; each kind must go back to its own.
  if (mapped_ != 0) {
    FreeLargePages(words_, mapped_);
  } else {
    delete[] words_;
  }
}

void TImageList::SetWidth(int w) {
  if (w != width_) Clear();
  width_ = w;
}

void TImageList::SetHeight(int h) {
  if (h != height_) Clear();
  height_ = h;
}

void TImageList::Clear() {
  // Views given out by Icon point into these blocks and dangle from here on.
  blocks_.clear();
  traits_.clear();
  count_ = 0;
}

std::size_t TImageList::Pixels() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

std::size_t TImageList::MaskStride() const {
  return (static_cast<std::size_t>(width_) + 7) / 8;
}

// An entry: its colour words, then its mask bits rounded up to whole words.
std::size_t TImageList::EntryWords() const {
  // With 4-byte pixels, a 32 x 32 entry is 1024 colour words and 4 * 32 = 128 mask bytes, or 32
  // words: 1056 in all.
  const std::size_t mask_bytes = MaskStride() * static_cast<std::size_t>(height_);
  return Pixels() + (mask_bytes + sizeof(Pixel) - 1) / sizeof(Pixel);
}

std::size_t TImageList::LargeBlockIcons() const {
  // Whole entries in one large page; at least one entry, however large.
  return std::max<std::size_t>(1, kLargeBlockBytes / (EntryWords() * sizeof(Pixel)));
}

std::size_t TImageList::BlockOf(std::size_t index, std::size_t& slot) const {
  if (index < kFirstBlockIcons) {
    slot = index;
    return 0;
  }
  // At 496 entries per large block (32 px), index 64 is block 1 slot 0, and index 560 is block 2
  // slot 0.
  const std::size_t per_block = LargeBlockIcons();
  slot = (index - kFirstBlockIcons) % per_block;
  return 1 + (index - kFirstBlockIcons) / per_block;
}

int TImageList::AddIcon(const TIcon& icon) {
  // Checked before anything changes: the copy below takes Pixels() words on trust.
  if (icon.Empty() || width_ < 1 || height_ < 1 || icon.Image.Width() != width_ ||
      icon.Image.Height() != height_ || icon.Mask.Width() != width_ ||
      icon.Mask.Height() != height_) {
    throw EInvalidGraphic("Invalid image size");
  }
  std::size_t slot = 0;
  const std::size_t block = BlockOf(static_cast<std::size_t>(count_), slot);
  if (block == blocks_.size()) {
    // An entry larger than kLargeBlockBytes gets a block of its own size.
    const std::size_t words =
        block == 0 ? EntryWords() * kFirstBlockIcons
                   : std::max(kLargeBlockBytes / sizeof(Pixel), EntryWords() * LargeBlockIcons());
    blocks_.push_back(std::make_unique<Block>(words));
  }
  Pixel* entry = blocks_[block]->get() + slot * EntryWords();
  std::memcpy(entry, icon.Image.Bits(), Pixels() * sizeof(Pixel));
  // Bytes within the words: character access may alias any object.
  auto* mask = reinterpret_cast<std::uint8_t*>(entry + Pixels());
  // The loop only sets bits, and the block's memory starts uncleared.
  std::memset(mask, 0, (EntryWords() - Pixels()) * sizeof(Pixel));
  const std::size_t stride = MaskStride();
  // What the entry draws: every pixel but those that keep the target (a set mask bit and a colour
  // that flips no bit; with alpha, an alpha of 0).
  TRect drawn{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    const Pixel* row = icon.Mask.Row(y);
    const Pixel* colours = icon.Image.Row(y);
    std::uint8_t* bits = mask + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width_; ++x) {
      const bool keep_bit = (row[x] & kColourBits) != 0;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (keep_bit) bits[x >> 3] = static_cast<std::uint8_t>(bits[x >> 3] | 0x80 >> (x & 7));
      const bool keeps =
          icon.Alpha ? (colours[x] >> 24) == 0 : keep_bit && (colours[x] & kColourBits) == 0;
      if (!keeps) drawn = BoundingBox(drawn, {x, y, x + 1, y + 1});
    }
  }
  // Counted last, so an exception earlier leaves the slot to the next icon. A box no pixel has
  // widened is stored as a plain empty one.
  traits_.push_back({icon.Alpha, drawn.Empty() ? TRect{} : drawn});
  return count_++;
}

IconPixels TImageList::Icon(int index) const {
  if (index < 0 || index >= count_) return {};
  const auto i = static_cast<std::size_t>(index);
  std::size_t slot = 0;
  const std::size_t block = BlockOf(i, slot);
  const Pixel* entry = blocks_[block]->get() + slot * EntryWords();
  IconPixels view;
  view.Width = width_;
  view.Height = height_;
  view.Colours = entry;
  view.MaskBits = reinterpret_cast<const std::uint8_t*>(entry + Pixels());
  view.MaskStride = static_cast<int>(MaskStride());
  view.Alpha = traits_[i].alpha;
  view.Drawn = traits_[i].drawn;
  return view;
}

TRect TImageList::DrawnBounds(int index) const {
  if (index < 0 || index >= count_) return {};
  return traits_[static_cast<std::size_t>(index)].drawn;
}

void TImageList::Draw(TBitmap& dst, int x, int y, int index) const {
  DrawIcon(dst, x, y, Icon(index));
}

}  // namespace hoverkin
