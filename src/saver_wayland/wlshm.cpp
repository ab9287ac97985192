/*
 * Puts pixel memory in an anonymous file, maps it here and shares the same pages with the
 * compositor as a wl_buffer. Drawing goes through Row() or Store(). Missed() notes the rectangles
 * a buffer lacks, and CatchUp() later copies them from the buffer holding the latest picture,
 * while CopyAll() fills it from a bitmap. The busy flag falls only when the compositor's release
 * event is dispatched.
 */
#include "wlshm.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace hoverkin {

namespace {

// More missed rectangles than this and the whole buffer is copied: cheaper than tracking them.
constexpr std::size_t kMaxMissed = 64;

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height,
                                             std::uint32_t format, int stride, bool ready) {
  if (width <= 0 || height <= 0) return nullptr;
  if (stride <= 0) stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("hoverkin-shm", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return nullptr;
  }
  // Its pages all at once: cheaper than one by one as a picture is written.
  void* data =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | (ready ? MAP_POPULATE : 0), fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> buffer(new ShmBuffer());
  buffer->data_ = data;
  buffer->size_ = size;
  buffer->width_ = width;
  buffer->height_ = height;
  buffer->stride_ = stride;
  buffer->format_ = format;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  buffer->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  wl_shm_pool_destroy(pool);
  // libwayland duplicated the descriptor when the pool request was queued, and the mapping
  // outlives it, so closing is fine even before a flush.
  close(fd);
  static const wl_buffer_listener kListener = {
      .release = [](void* self, wl_buffer*) { static_cast<ShmBuffer*>(self)->busy_ = false; },
  };
  // The listener keeps a raw pointer: the object stays at one heap address, and its destructor
  // destroys the wl_buffer, which ends the events.
  wl_buffer_add_listener(buffer->buffer_, &kListener, buffer.get());
  return buffer;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (data_) munmap(data_, size_);
}

void ShmBuffer::Missed(const TRect& r) {
  if (missed_all_) return;
  // 64 rectangles are kept; the 65th empties the list and sets the flag, and later ones return at
  // once.
  if (missed_.size() >= kMaxMissed) {
    missed_all_ = true;
    missed_.clear();
    return;
  }
  missed_.push_back(r);
}

namespace {

class ShmPixels final : public PixelStore {
 public:
  explicit ShmPixels(Pixel* pixels) : pixels_(pixels) {}
  Pixel* Pixels() override { return pixels_; }

 private:
  Pixel* pixels_;
};

}  // namespace

std::unique_ptr<PixelStore> ShmBuffer::Store() {
  return std::make_unique<ShmPixels>(reinterpret_cast<Pixel*>(Row(0)));
}

void ShmBuffer::CatchUp(const ShmBuffer& latest) {
  const int w = std::min(width_, latest.width_), h = std::min(height_, latest.height_);
  const auto copy = [&](const TRect& r) {
    // Clamped to what both buffers have: with w = 100, columns -5 to 20 become 0 to 20, and 120 to
    // 150 become 100 to 100, which is skipped.
    const int left = std::clamp(r.Left, 0, w), right = std::clamp(r.Right, 0, w);
    const int top = std::clamp(r.Top, 0, h), bottom = std::clamp(r.Bottom, 0, h);
    if (left >= right) return;
    const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    for (int y = top; y < bottom; ++y) std::memcpy(Row(y) + left, latest.Row(y) + left, bytes);
  };
  if (missed_all_) {
    copy({0, 0, w, h});
  } else {
    for (const TRect& r : missed_) copy(r);
  }
  NothingMissed();
}

void ShmBuffer::CopyAll(const TBitmap& from) {
  const int w = std::min(width_, from.Width()), h = std::min(height_, from.Height());
  const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
  for (int y = 0; y < h; ++y) std::memcpy(Row(y), from.Row(y), bytes);
  NothingMissed();
}

}  // namespace hoverkin
