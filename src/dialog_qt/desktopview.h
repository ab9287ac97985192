// DesktopView: the saver window on the screen. A Qt widget that owns the saver's TDesktopWindow,
// is its DesktopHost and forwards to it: events in, pixels out.
//
// The frame loop runs on Qt's event loop: a zero-delay single-shot timer, which fires once the
// events waiting have been handled (the idle hook), calls AppIdle, the whole frame; its wait is
// an inner event loop that sleeps out the rest of Speed while input is handled. Close only records
// the request: the event loop is told to end after the frame in progress has returned (at once
// between frames), so no frame starts after a close and the window's state stays whole until the
// frame has returned. The frame routine is never re-entered: only the idle timer starts a frame,
// and it is armed only after a frame has returned.
//
// Pixels: where the X server takes our frame buffer's layout, the window shows nothing but that
// buffer. It lives in memory shared with the server, the screen is captured straight into it,
// each frame goes up as one clipped request, and exposes are repainted from it; Qt paints nothing
// and keeps no backing store for the window. Elsewhere (another pixel layout, the offscreen
// platform) Qt paints the buffer, wrapped in an image without a copy.
#pragma once

#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "desktop.h"
#include "framewait.h"
#include "x11windows.h"

namespace hoverkin {

class ExposeWatch;
class HostWatch;
class InputGrab;
class KeepOnTop;
class ServerSaverRefusal;
class TfrmLoad;
class X11Presenter;

class DesktopView : public QWidget, public DesktopHost {
  Q_OBJECT

 public:
  struct Options {
    std::string settings_path;
    // PreviewWnd: the preview host window, 0 for the full-screen saver.
    XWindowId preview_host = 0;
    // ParamStr(1), which tells the icon collection a preview run.
    std::string first_argument;
    // Set when the window draws for a screen-saver daemon inside its window (preview_host): the
    // backdrop is that window's size and `photograph(w, h)` gives its picture, and no loading
    // notice is shown.
    std::function<TBitmap(int w, int h)> photograph = {};
  };

  // Creates the window, not yet shown: borderless over the whole X screen (every monitor) and
  // above ordinary windows, or a child of the preview host. Then FormCreate. An error of FormCreate
  // is shown and the program goes on; one of the form's construction is the caller's.
  explicit DesktopView(Options options);
  // FormDestroy (which shows the pointer again), then the window goes.
  ~DesktopView() override;

  TDesktopWindow& Form() { return *form_; }
  bool Previewing() const { return options_.preview_host != 0; }
  bool Embedded() const { return static_cast<bool>(options_.photograph); }

  // Places the window at (x, y) with the size w x h in the screen's pixels, also where Qt scales
  // its geometry (QT_SCALE_FACTOR, or QT_ENABLE_HIGHDPI_SCALING on a high-dpi desktop): the
  // saver covers the screen, a preview its host, never twice that.
  void SetPixelGeometry(int x, int y, int w, int h);

  // Runs inside another program's window (a preview's host, a daemon's window): fills its w x h
  // pixels, takes the switches' `overrides`, leaves the input to that program (no stop rule) and
  // ends when `host` reports the window gone.
  void DrawInHost(HostWatch& host, int w, int h, std::span<const SettingOverride> overrides);

  // FormShow while the window is not yet on the screen (so the screen capture never holds it),
  // then the window comes up and the frames start. Does nothing more once a close was requested.
  void Start();

  // A close was requested (input, a signal, the host's end); the event loop must not run anew.
  bool CloseRequested() const { return close_requested_; }

  // Close, without waiting out the rest of the frame in progress: for ends that come from outside
  // (a signal, the preview host's end), where a long Speed must not keep the program up.
  void Terminate();

  // DesktopHost
  int Width() const override;
  int Height() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  TPoint ClientOrigin() const override;
  std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) override;
  void CaptureScreen(int x, int y, TBitmap& into) override;
  void ShowCursor(bool show) override;
  void Close() override;
  void ShowLoadingNotice() override;
  void ReleaseLoadingNotice() override;
  void Present(const TBitmap& work, std::span<const TRect> dirty) override;
  void AwaitPresented() override;
  bool Wait(std::int32_t ms) override;
  int DisplayScale() const override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The idle hook: one frame, then the next is armed. An error of the frame routine is fatal: the
  // last-resort box, then the event loop ends with the fatal exit code.
  void StartFrame();
  // The exposed parts of the window, repainted from the frame buffer (presenter only).
  void Exposed(std::span<const TRect> rects);
  // The frame image: `work`'s pixels wrapped, not copied; rewrapped when the bitmap changes.
  void Wrap(const TBitmap* work);

  Options options_;
  SystemRandom random_;
  SystemTicks ticks_;
  std::unique_ptr<TDesktopWindow> form_;
  std::unique_ptr<ServerSaverRefusal> server_saver_;
  std::unique_ptr<KeepOnTop> keep_on_top_;
  std::unique_ptr<InputGrab> input_grab_;
  std::unique_ptr<QWindow> host_window_;
  QPointer<TfrmLoad> notice_;
  // Frames go straight to the X server where the window allows it, else through Qt's painting.
  std::unique_ptr<X11Presenter> presenter_;
  std::unique_ptr<ExposeWatch> expose_watch_;
  // The window has been exposed: before that, frames are not sent (the first expose sends the
  // whole picture at once).
  bool exposed_ = false;
  QTimer idle_timer_;
  FrameWait wait_;
  bool terminating_ = false;
  QImage frame_;
  std::uint64_t frame_generation_ = 0;
  bool close_requested_ = false;
  bool frames_stopped_ = false;
  bool left_pressed_ = false;
};

}  // namespace hoverkin
