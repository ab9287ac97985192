// SaverView: the full-screen saver on an X screen whose pixels are the frame buffer's own layout,
// with a window made by Xlib on a connection of its own. It is the saver's TDesktopWindow's
// DesktopHost, as DesktopView is elsewhere (a preview, a daemon's window, other screens).
//
// Its first picture is up before Qt has started: ShowFirstPicture creates and shows the form
// (capture, backdrop, loading notice, icons) and puts the window up with the backdrop, with
// nothing but Xlib. Qt's start-up (about as long as the capture) then runs while the picture is
// already on the screen; Run afterwards hands the window's events to Qt's event loop and runs the
// frames on it, as DesktopView does: a zero-delay idle timer calls AppIdle, a frame's wait handles
// events in place, a close ends the event loop once the frame in progress has returned.
//
// Error boxes need Qt: an error before Qt has started starts it (`start_qt`) and is shown then,
// as it would be otherwise. While a box is up the saver lets go of the keyboard and the pointer,
// which the box needs (they are held on the saver's own connection).
#pragma once

#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Desktop.h"
#include "rtl.h"
#include "signalwatch.h"
#include "x11eventsource.h"

typedef union _XEvent XEvent;

namespace hoverkin {

class InputGrab;
class KeepOnTop;
class ServerSaverRefusal;
class X11PictureWindow;
class X11Presenter;
class X11SaverWindow;

class SaverView final : public DesktopHost {
 public:
  struct Options {
    std::string settings_path;
    std::string first_argument;  // ParamStr(1)
    // Starts Qt: the QApplication, once. Called before the first error box, else by the caller
    // after ShowFirstPicture.
    std::function<void()> start_qt;
  };

  // The window over the whole screen (not yet shown) and the form, then FormCreate; null (nothing
  // made) where frames cannot go to the screen straight from the frame buffer.
  static std::unique_ptr<SaverView> Create(Options options);
  ~SaverView() override;
  SaverView(const SaverView&) = delete;
  SaverView& operator=(const SaverView&) = delete;

  TDesktopWindow& Form() { return *form_; }

  // FormShow while the window is not yet on the screen (so the capture never holds it), then the
  // window comes up showing the frame buffer. SIGTERM and SIGINT end the program at once from
  // here until Run has taken them over. Nothing more once a close was requested.
  void ShowFirstPicture();

  // Once Qt has started: input, the grabs, keep-on-top, the frames; runs Qt's event loop until
  // the close, and gives its exit code (0 at once when a close was requested already).
  int Run(SignalWatch& terminations);

  bool CloseRequested() const { return close_requested_; }

  // DesktopHost
  int Width() const override;
  int Height() const override;
  int ScreenWidth() const override { return Width(); }
  int ScreenHeight() const override { return Height(); }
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

 private:
  explicit SaverView(Options options);
  // Runs `handler`; its error is shown in a box (Qt started for it, the grabs let go meanwhile).
  template <class Handler>
  void Guard(Handler&& handler);
  void ShowError(const std::exception& error);
  void OnEvent(const XEvent& event);
  void AfterEvents();
  void StartFrame();
  void Terminate();
  bool QtRunning() const;

  Options options_;
  SystemRandom random_;
  SystemTicks ticks_;
  // The window's connection: its events, the claim-free Xlib calls around it.
  X11EventSource events_;
  std::unique_ptr<X11SaverWindow> window_;
  std::unique_ptr<X11Presenter> presenter_;
  std::unique_ptr<ServerSaverRefusal> server_saver_;
  std::unique_ptr<X11PictureWindow> notice_;
  bool notice_released_ = false;
  std::unique_ptr<TDesktopWindow> form_;
  std::optional<EndAtOnceOnSignal> end_at_once_;
  std::unique_ptr<InputGrab> input_grab_;
  std::unique_ptr<KeepOnTop> keep_on_top_;
  std::vector<TRect> exposed_;
  // Made in Run, once Qt runs.
  std::unique_ptr<QTimer> idle_timer_;
  std::unique_ptr<QTimer> wait_timer_;
  bool shown_ = false;
  bool close_requested_ = false;
  bool terminating_ = false;
  bool frames_stopped_ = false;
  bool left_pressed_ = false;
};

}  // namespace hoverkin
