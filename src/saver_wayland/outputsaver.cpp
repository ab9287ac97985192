#include "outputsaver.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "complain.h"
#include "layershell.h"
#include "rectunion.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlsession.h"
#include "wlshm.h"

namespace hoverkin {

namespace {

// A surface's buffers: two take turns; a compositor still holding both for a moment gets more.
constexpr std::size_t kMaxBuffers = 4;

// The compositor's pixels in the frame buffer's layout (0x??RRGGBB); nothing for a layout the
// saver does not know.
bool BlueFirst(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}
bool Known(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || BlueFirst(format);
}

}  // namespace

struct OutputListeners {
  static constexpr zwlr_layer_surface_v1_listener kLayer = {
      .configure =
          [](void* self, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t w,
             std::uint32_t h) { static_cast<OutputSaver*>(self)->Configured(serial, w, h); },
      .closed = [](void* self,
                   zwlr_layer_surface_v1*) { static_cast<OutputSaver*>(self)->closed_ = true; }};
  static constexpr zwlr_screencopy_frame_v1_listener kCopy = {
      .buffer =
          [](void* self, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t w,
             std::uint32_t h, std::uint32_t stride) {
            static_cast<OutputSaver*>(self)->CaptureBuffer(format, w, h, stride);
          },
      .flags = [](void* self, zwlr_screencopy_frame_v1*,
                  std::uint32_t flags) { static_cast<OutputSaver*>(self)->copy_flags_ = flags; },
      .ready = [](void* self, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                  std::uint32_t) { static_cast<OutputSaver*>(self)->CaptureReady(); },
      .failed = [](void* self,
                   zwlr_screencopy_frame_v1*) { static_cast<OutputSaver*>(self)->CaptureFailed(); },
      .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                   std::uint32_t) {},
      .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                         std::uint32_t) {},
      .buffer_done =
          [](void* self, zwlr_screencopy_frame_v1*) {
            static_cast<OutputSaver*>(self)->CaptureBuffersDone();
          }};
  static constexpr wl_callback_listener kFrame = {
      .done = [](void* self, wl_callback* callback, std::uint32_t) {
        auto* saver = static_cast<OutputSaver*>(self);
        wl_callback_destroy(callback);
        if (saver->frame_callback_ == callback) saver->frame_callback_ = nullptr;
      }};
};

OutputSaver::OutputSaver(WaylandSession& session, WaylandOutput& output)
    : session_(session), output_(output), random_(0x853c49e6748fea9bULL ^ output.global) {
  scale_ = std::max(output.scale, 1);
  surface_ = wl_compositor_create_surface(session.Compositor());
  layer_ = zwlr_layer_shell_v1_get_layer_surface(session.LayerShell(), surface_, output.output,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "hoverkin");
  zwlr_layer_surface_v1_add_listener(layer_, &OutputListeners::kLayer, this);
  zwlr_layer_surface_v1_set_anchor(
      layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                  ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  // Over panels and their reserved edges too, never moved for them.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_set_buffer_scale(surface_, scale_);
  // No buffer yet: the surface stays unmapped (off the output's pixels) until the first picture.
  wl_surface_commit(surface_);

  if (zwlr_screencopy_manager_v1* manager = session.Screencopy()) {
    copy_frame_ = zwlr_screencopy_manager_v1_capture_output(manager, 0, output.output);
    zwlr_screencopy_frame_v1_add_listener(copy_frame_, &OutputListeners::kCopy, this);
    capturing_ = true;
  }
}

OutputSaver::~OutputSaver() {
  if (form_) {
    try {
      form_->FormDestroy();
    } catch (const std::exception& error) {
      WaylandSession::HandlerError(error);
    }
  }
  driver_.reset();
  form_.reset();
  if (frame_callback_) wl_callback_destroy(frame_callback_);
  if (copy_frame_) zwlr_screencopy_frame_v1_destroy(copy_frame_);
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (surface_) wl_surface_destroy(surface_);
  // The buffers after the surface that shows them.
  current_ = nullptr;
  buffers_.clear();
  copy_buffer_.reset();
}

void OutputSaver::Configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer_, serial);
  if (width == 0 || height == 0) return;
  // A fractional scale: the compositor names the next whole scale and rounds the logical size
  // down, which leaves the output's last pixel column or row uncovered. One logical pixel more
  // (centred, so it starts at the same place) covers them; the compositor clips what is beyond.
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const bool exact = output_.mode_width == 0 ||
                     (w * scale_ == output_.mode_width && h * scale_ == output_.mode_height) ||
                     (w * scale_ == output_.mode_height && h * scale_ == output_.mode_width);
  if (!exact && !enlarged_) {
    enlarged_ = true;
    zwlr_layer_surface_v1_set_size(layer_, width + 1, height + 1);
    wl_surface_commit(surface_);
    return;
  }
  const int bw = w * scale_, bh = h * scale_;
  const bool resized = configured_ && (bw != buffer_width_ || bh != buffer_height_);
  buffer_width_ = bw;
  buffer_height_ = bh;
  configured_ = true;

  if (resized && form_) {
    try {
      form_->Resized();
    } catch (const std::exception& error) {
      WaylandSession::HandlerError(error);
    }
  }
}

void OutputSaver::CaptureBuffer(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                std::uint32_t stride) {
  // The first shared-memory layout the saver can read.
  if (copy_offered_ || !Known(format)) return;
  copy_offered_ = true;
  copy_format_ = format;
  copy_width_ = width;
  copy_height_ = height;
  copy_stride_ = stride;
  // Before version 3 the offer is all there is.
  if (zwlr_screencopy_frame_v1_get_version(copy_frame_) < 3) CaptureBuffersDone();
}

void OutputSaver::CaptureBuffersDone() {
  if (!copy_frame_ || copy_buffer_) return;
  if (copy_offered_) {
    // Written by the compositor first: no use making its pages ready here.
    copy_buffer_ = ShmBuffer::Create(session_.Shm(), static_cast<int>(copy_width_),
                                     static_cast<int>(copy_height_), copy_format_,
                                     static_cast<int>(copy_stride_), false);
  }
  if (!copy_buffer_) {
    CaptureFailed();
    return;
  }
  zwlr_screencopy_frame_v1_copy(copy_frame_, copy_buffer_->Buffer());
}

void OutputSaver::CaptureReady() {
  captured_ = true;
  EndCapture();
}

void OutputSaver::CaptureFailed() {
  Complain("the screen copy of output " + output_.name + " failed: its backdrop is black");
  EndCapture();
}

void OutputSaver::GiveUpCapture() {
  if (!capturing_) return;
  Complain("no screen copy of output " + output_.name + " came: its backdrop is black");
  EndCapture();
}

void OutputSaver::EndCapture() {
  capturing_ = false;
  if (copy_frame_) zwlr_screencopy_frame_v1_destroy(copy_frame_);
  copy_frame_ = nullptr;
  // The copy stays for the run: a resize makes the backdrop from it again.
  if (!captured_) copy_buffer_.reset();
}

void OutputSaver::Show() {
  shown_ = true;
  form_ = std::make_unique<TDesktopWindow>(
      *this, random_, ticks_, session_.RunOptions().settings_path, RunMode::FullScreen);
  driver_ = std::make_unique<FrameDriver>(*form_, &WaylandSession::HandlerError);
  try {
    form_->FormCreate();
    form_->ApplySettingOverrides(session_.RunOptions().overrides);
    form_->FormShow();
  } catch (const std::exception& error) {
    WaylandSession::HandlerError(error);
  }
  if (session_.Closing()) return;
  if (const TBitmap* work = form_->WorkBitmap.get(); work && !work->Empty()) {
    const TRect whole{0, 0, work->Width(), work->Height()};
    Present(*work, std::span<const TRect>(&whole, 1));
  }
}

int OutputSaver::Turn() {
  if (!driver_ || closed_) return -1;
  if (driver_->InFrame()) {
    const std::int32_t left = driver_->TimeLeft();
    if (left > 0) return left;
    driver_->FinishFrame();
  }
  // The compositor has not asked for the next frame: an output it does not show costs nothing.
  if (frame_callback_ || session_.Closing()) return -1;
  driver_->DrawFrame();
  const std::int32_t left = driver_->TimeLeft();
  if (left > 0) return left;
  driver_->FinishFrame();
  return frame_callback_ ? -1 : 0;
}

void OutputSaver::Prepare() {
  // Only once the copy is asked for: the compositor makes it meanwhile.
  if (shown_ || !configured_ || (capturing_ && !copy_buffer_)) return;
  if (buffers_.empty()) FreeBuffer();
}

std::unique_ptr<TBitmap> OutputSaver::NewFrameBuffer(int w, int h) {
  ShmBuffer* buffer = w == buffer_width_ && h == buffer_height_ ? FreeBuffer() : nullptr;
  if (!buffer) return DesktopHost::NewFrameBuffer(w, h);
  // A new picture, written whole into this buffer: the others hold nothing of it.
  for (const auto& b : buffers_) {
    b->SetDrawnIn(0);
    b->MissedAll();
  }
  buffer->NothingMissed();
  current_ = buffer;
  return std::make_unique<TBitmap>(w, h, buffer->Store());
}

void OutputSaver::CaptureScreen(int x, int y, TBitmap& into) {
  const int w = into.Width(), h = into.Height();
  if (!captured_ || !copy_buffer_) {
    into.Fill(kBlack);
    return;
  }
  const ShmBuffer& copy = *copy_buffer_;
  const int cw = copy.Width(), ch = copy.Height();
  const bool invert = (copy_flags_ & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
  const bool swap = BlueFirst(copy_format_);
  // The buffer's pixels are the output's, but at a fractional scale: the nearest of them.
  const bool same = x == 0 && y == 0 && cw == w && ch == h;
  for (int row = 0; row < h; ++row) {
    int from_row = same ? row : static_cast<int>((std::int64_t{row} + y) * ch / h);
    from_row = std::min(ch - 1, from_row);
    const std::uint32_t* from = copy.Row(invert ? ch - 1 - from_row : from_row);
    Pixel* to = into.Row(row);
    for (int col = 0; col < w; ++col) {
      const std::uint32_t p =
          same ? from[col]
               : from[std::min(cw - 1, static_cast<int>((std::int64_t{col} + x) * cw / w))];
      to[col] =
          swap ? kBlack | (p & 0x00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu) : kBlack | p;
    }
  }
  into.Changed();
}

void OutputSaver::ShowCursor(bool show) {
  session_.SetCursorHidden(!show);
}

void OutputSaver::Close() {
  session_.CloseAll();
}

void OutputSaver::ShowLoadingNotice() {
  session_.ShowNotice();
}

void OutputSaver::ReleaseLoadingNotice() {
  session_.ReleaseNotice();
}

ShmBuffer* OutputSaver::FreeBuffer() {
  // Buffers of an earlier size go once the compositor has let them go (and the frame buffer has
  // moved off them).
  std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
    return !b->Busy() && b.get() != current_ &&
           (b->Width() != buffer_width_ || b->Height() != buffer_height_);
  });
  // Of the free ones, the one drawn last: the frame then has the least to bring up to date, and
  // where the compositor lets each buffer go at once, one buffer serves every frame.
  ShmBuffer* newest = nullptr;
  for (const auto& b : buffers_) {
    if (!b->Busy() && b->Width() == buffer_width_ && b->Height() == buffer_height_ &&
        (!newest || b->DrawnIn() > newest->DrawnIn())) {
      newest = b.get();
    }
  }
  if (newest) return newest;
  if (buffers_.size() >= kMaxBuffers) return nullptr;
  auto buffer =
      ShmBuffer::Create(session_.Shm(), buffer_width_, buffer_height_, WL_SHM_FORMAT_XRGB8888);
  if (!buffer) return nullptr;
  buffers_.push_back(std::move(buffer));
  return buffers_.back().get();
}

int OutputSaver::SwitchFrameBuffer(TBitmap& work, bool keep) {
  if (closed_ || work.Width() != buffer_width_ || work.Height() != buffer_height_) return -1;
  ShmBuffer* const last = current_ && current_->Holds(work) ? current_ : nullptr;
  ShmBuffer* const next = FreeBuffer();
  if (!next) return -1;  // the compositor holds them all: this frame waits for one
  ++frames_;
  int age = 1;
  if (!last) {
    next->CopyAll(work);  // the frame buffer was the saver's own memory
  } else if (next != last && keep) {
    next->CatchUp(*last);
  } else if (next != last) {
    const std::uint64_t drawn = next->DrawnIn();
    age = drawn == 0 ? 0
                     : static_cast<int>(std::min<std::uint64_t>(frames_ - drawn,
                                                                std::numeric_limits<int>::max()));
    // The frame brings it up to date.
    next->NothingMissed();
  }
  next->SetDrawnIn(frames_);
  if (next != last) {
    work.ReplaceStore(next->Store());
    current_ = next;
  }
  return age;
}

void OutputSaver::Present(const TBitmap& work, std::span<const TRect> dirty) {
  if (closed_ || dirty.empty()) return;
  ShmBuffer* buffer = current_ && current_->Holds(work) ? current_ : nullptr;
  if (!buffer) {
    // A frame buffer of the saver's own memory (no shared memory was had for it): sent by copy.
    if (work.Width() != buffer_width_ || work.Height() != buffer_height_) return;
    buffer = FreeBuffer();
    if (!buffer) return;
    buffer->CopyAll(work);
    buffer->SetDrawnIn(0);
  }
  for (const auto& other : buffers_) {
    if (other.get() == buffer) continue;
    for (const TRect& r : dirty) other->Missed(r);
  }
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  // Each icon's last and new places as one rectangle: half the requests, for a few pixels more.
  MergeOverlapping(dirty, damage_);
  for (const TRect& r : damage_) {
    wl_surface_damage_buffer(surface_, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }
  if (!frame_callback_) {
    frame_callback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_callback_, &OutputListeners::kFrame, this);
  }
  wl_surface_commit(surface_);
  buffer->Attached();
}

bool OutputSaver::Wait(std::int32_t) {
  // The session's loop waits; a form here runs its frames in steps and never waits itself.
  return false;
}

int OutputSaver::DisplayScale() const {
  return session_.ForcedScale().value_or(scale_);
}

}  // namespace hoverkin
