// Pixel memory shared with the compositor (wl_shm): the buffers a surface shows and the ones a
// screen copy is written into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"

struct wl_buffer;
struct wl_shm;

namespace hoverkin {

class ShmBuffer {
 public:
  // A width x height buffer of `format` (a wl_shm format) with rows `stride` bytes apart (0: four
  // bytes a pixel); null when the memory cannot be had. `ready`: with its pages in place.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height, std::uint32_t format,
                                           int stride = 0, bool ready = true);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }
  std::uint32_t Format() const { return format_; }
  std::uint32_t* Row(int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data_) +
                                            static_cast<std::size_t>(y) * stride_);
  }
  const std::uint32_t* Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(data_) +
                                                  static_cast<std::size_t>(y) * stride_);
  }

  // The compositor holds the buffer from its attach until its release: nothing writes it then.
  bool Busy() const { return busy_; }
  void Attached() { busy_ = true; }

  // The frame last drawn into the buffer (counted by its surface), 0 for none or unknown.
  std::uint64_t DrawnIn() const { return drawn_in_; }
  void SetDrawnIn(std::uint64_t frame) { drawn_in_ = frame; }

  // The buffer's pixels as a frame buffer's store: the frame is drawn straight into them (four
  // bytes a pixel, rows packed). Valid as long as the buffer.
  std::unique_ptr<PixelStore> Store();
  // Whether `b` draws into this buffer.
  bool Holds(const TBitmap& b) const {
    return b.Bits() == data_ && b.Width() == width_ && b.Height() == height_;
  }

  // What the buffer misses of the frames shown since it was last written (a surface's buffers take
  // turns).
  void Missed(const TRect& r);
  void MissedAll() { missed_all_ = true; }
  // Up to date: written whole, or to be.
  void NothingMissed() {
    missed_all_ = false;
    missed_.clear();
  }
  // Copies what it misses from `latest`, the buffer holding the last picture; or the whole of
  // `from`. Nothing missed afterwards.
  void CatchUp(const ShmBuffer& latest);
  void CopyAll(const TBitmap& from);

 private:
  ShmBuffer() = default;

  wl_buffer* buffer_ = nullptr;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0, height_ = 0, stride_ = 0;
  std::uint32_t format_ = 0;
  bool busy_ = false;
  std::uint64_t drawn_in_ = 0;
  bool missed_all_ = true;
  std::vector<TRect> missed_;
};

}  // namespace hoverkin
