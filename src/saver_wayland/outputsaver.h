// The saver on one output: its overlay surface, its backdrop's screen copy, its buffers and its
// form, whose DesktopHost it is.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "desktop.h"
#include "framedriver.h"
#include "rtl.h"

struct wl_callback;
struct wl_surface;
struct zwlr_layer_surface_v1;
struct zwlr_screencopy_frame_v1;

namespace hoverkin {

class ShmBuffer;
class WaylandSession;
struct WaylandOutput;

class OutputSaver final : public DesktopHost {
 public:
  // Creates the surface (not yet shown) and asks for the output's pixels.
  OutputSaver(WaylandSession& session, WaylandOutput& output);
  // FormDestroy, then the surface goes.
  ~OutputSaver() override;
  OutputSaver(const OutputSaver&) = delete;
  OutputSaver& operator=(const OutputSaver&) = delete;

  wl_surface* Surface() const { return surface_; }
  FrameDriver* Driver() { return driver_.get(); }
  // The surface has its size and the screen copy has ended (or never will): the form may show.
  bool ReadyToShow() const { return configured_ && !capturing_ && !shown_; }
  bool Capturing() const { return capturing_; }
  bool Shown() const { return shown_; }
  // The compositor closed the surface (its output went): the saver is to go.
  bool Closed() const { return closed_; }
  // How long the screen copy may take before the backdrop goes without it.
  void GiveUpCapture();

  // The buffer the first picture is drawn into, made while the screen copy is under way (once it
  // is asked for).
  void Prepare();
  // The form comes up: FormCreate, the run's setting overrides, FormShow, the first picture.
  void Show();
  // The frame's steps on the loop's turn; the milliseconds until this output next needs a turn
  // (-1: none, until the compositor asks for a frame).
  int Turn();

  // DesktopHost
  int Width() const override { return buffer_width_; }
  int Height() const override { return buffer_height_; }
  int ScreenWidth() const override { return buffer_width_; }
  int ScreenHeight() const override { return buffer_height_; }
  TPoint ClientOrigin() const override { return {0, 0}; }
  std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) override;
  void CaptureScreen(int x, int y, TBitmap& into) override;
  void ShowCursor(bool show) override;
  void Close() override;
  void ShowLoadingNotice() override;
  void ReleaseLoadingNotice() override;
  int SwitchFrameBuffer(TBitmap& work, bool keep) override;
  void Present(const TBitmap& work, std::span<const TRect> dirty) override;
  bool Wait(std::int32_t ms) override;
  int DisplayScale() const override;

 private:
  friend struct OutputListeners;

  void Configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
  void CaptureBuffer(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                     std::uint32_t stride);
  void CaptureBuffersDone();
  void CaptureReady();
  void CaptureFailed();
  void EndCapture();
  ShmBuffer* FreeBuffer();

  WaylandSession& session_;
  WaylandOutput& output_;
  SystemRandom random_;
  SystemTicks ticks_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  int scale_ = 1;  // the buffers' scale: the output's
  int buffer_width_ = 0, buffer_height_ = 0;
  bool configured_ = false;
  bool enlarged_ = false;  // asked one logical pixel more, to cover a fractionally scaled output
  bool closed_ = false;
  bool shown_ = false;

  // The backdrop's screen copy: the output's pixels, as they were before the surface showed.
  zwlr_screencopy_frame_v1* copy_frame_ = nullptr;
  std::unique_ptr<ShmBuffer> copy_buffer_;
  std::uint32_t copy_format_ = 0, copy_width_ = 0, copy_height_ = 0, copy_stride_ = 0;
  bool copy_offered_ = false;
  std::uint32_t copy_flags_ = 0;
  bool capturing_ = false;
  bool captured_ = false;  // copy_buffer_ holds the output's pixels

  // The surface's buffers, taking turns: the form draws each frame straight into one the
  // compositor does not hold. `current_` is the one the frame buffer is on (it holds the last
  // picture), `frames_` counts the frames drawn into them.
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  ShmBuffer* current_ = nullptr;
  std::uint64_t frames_ = 0;
  wl_callback* frame_callback_ = nullptr;
  std::vector<TRect> damage_;  // a frame's, kept from frame to frame so that it allocates nothing

  std::unique_ptr<TDesktopWindow> form_;
  std::unique_ptr<FrameDriver> driver_;
};

}  // namespace hoverkin
