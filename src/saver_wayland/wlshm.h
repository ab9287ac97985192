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

  // What the buffer misses of the frames shown since it was last written (a surface's buffers take
  // turns): copied from the frame buffer before it shows again.
  void Missed(const TRect& r);
  void MissedAll() { missed_all_ = true; }
  // Copies the missed rectangles and `dirty` from `work` (of the buffer's size); nothing missed
  // afterwards.
  void Update(const TBitmap& work, const std::vector<TRect>& dirty);

 private:
  ShmBuffer() = default;

  wl_buffer* buffer_ = nullptr;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0, height_ = 0, stride_ = 0;
  std::uint32_t format_ = 0;
  bool busy_ = false;
  bool missed_all_ = true;
  std::vector<TRect> missed_;
};

// A frame buffer's pixels in memory whose pages are all in place when it is made: the first
// picture then writes no page for the first time (dear on a virtual machine). Made while the
// screen copy is under way.
class PreparedPixels final : public PixelStore {
 public:
  static std::unique_ptr<PreparedPixels> Create(int width, int height);
  ~PreparedPixels() override;
  PreparedPixels(const PreparedPixels&) = delete;
  PreparedPixels& operator=(const PreparedPixels&) = delete;
  Pixel* Pixels() override { return static_cast<Pixel*>(data_); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  PreparedPixels() = default;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace hoverkin
