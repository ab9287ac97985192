// TImageList: the list of icons the saver flies, all of one size.
//
// Lists run to tens of thousands of icons, so each is kept compactly: its colour words and, for an
// AND/XOR icon, a 1-bit mask; icons are stored in blocks of several, without a header of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"

namespace hoverkin {

class TImageList {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The size of the entries; set before the first AddIcon (changing it later empties the list).
  void SetWidth(int w);
  void SetHeight(int h);

  // Appends the icon as the next entry and returns its index. An empty icon, or one whose size is
  // not the list's, raises EInvalidGraphic and adds nothing.
  int AddIcon(const TIcon& icon);
  int Count() const { return count_; }

  // Entry `index` as it is kept; Width 0 for an index the list does not hold.
  IconPixels Icon(int index) const;
  // The part of entry `index` (in its own pixels) that changes what it is drawn over; beyond it
  // the entry leaves the target as it is. Empty for an index the list does not hold, or an entry
  // that changes nothing.
  TRect DrawnBounds(int index) const;
  // Draws entry `index` with its top-left at (x, y), as DrawIcon draws it; nothing for an index
  // the list does not hold.
  void Draw(TBitmap& dst, int x, int y, int index) const;

 private:
  // The first block holds a few icons from the heap, so that a short list stays small; every
  // later one is a large block (2 MiB at 32 px) in the system's large pages where it gives them,
  // so that a long list is written with few page faults.
  static constexpr std::size_t kFirstBlockIcons = 64;
  static constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;
  class Block {
   public:
    explicit Block(std::size_t words);
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Pixel* get() const { return words_; }

   private:
    Pixel* words_ = nullptr;
    std::size_t mapped_ = 0;  // non-zero: large pages
  };
  // The block and the entry within it that hold icon `index`.
  std::size_t BlockOf(std::size_t index, std::size_t& slot) const;
  std::size_t LargeBlockIcons() const;
  void Clear();
  std::size_t Pixels() const;
  std::size_t MaskStride() const;
  std::size_t EntryWords() const;

  int width_ = kIconSize;
  int height_ = kIconSize;
  int count_ = 0;
  std::vector<std::unique_ptr<Block>> blocks_;
  // Per entry: whether it has alpha, and the part of it that changes what it is drawn over.
  struct EntryTraits {
    bool alpha = false;
    TRect drawn;
  };
  std::vector<EntryTraits> traits_;
};

}  // namespace hoverkin
