// DesktopView: the saver window on the screen. A Qt widget that owns the saver's TDesktopWindow,
// is its DesktopHost and forwards to it: events in, pixels out.
//
// The frame loop is mapped onto Qt's event loop without spinning. A frame starts from a zero-delay
// single-shot timer, which fires once the events waiting have been handled (the idle hook), and
// runs BeginFrame, which draws and presents. While FrameTimeLeft() is positive a precise
// single-shot timer waits out that many milliseconds and the event loop handles input meanwhile;
// then EndFrame, and the next zero-delay timer. Close only records the request: the event loop is
// told to end after the frame in progress has ended (at once between frames), so no frame starts
// after a close and the window's state stays whole until the frame has returned. The frame
// routine is never re-entered: nothing but these two timers starts or continues a frame.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "Desktop.h"
#include "x11windows.h"

namespace hoverkin {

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
  TBitmap CaptureScreen(int x, int y, int w, int h) override;
  void ShowCursor(bool show) override;
  void Close() override;
  void ShowLoadingNotice() override;
  void ReleaseLoadingNotice() override;
  void Present(const TBitmap& work, std::span<const TRect> dirty) override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void StartFrame();
  void ContinueFrame();
  // Runs one step of the frame routine; an error there is fatal: the last-resort box, then the
  // event loop ends with the fatal exit code. False after such an error.
  template <class Step>
  bool FrameStep(Step&& step);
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
  bool presenter_checked_ = false;
  QTimer idle_timer_;
  QTimer wait_timer_;
  QImage frame_;
  bool close_requested_ = false;
  bool frames_stopped_ = false;
  bool left_pressed_ = false;
};

}  // namespace hoverkin
