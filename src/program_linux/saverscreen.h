// SaverScreen: the full-screen saver on an X screen whose pixels are the frame buffer's own layout,
// in a window made with Xlib on a connection of its own, with no toolkit: the saver's
// TDesktopWindow's DesktopHost there (DesktopView is, elsewhere: a preview, a daemon's window,
// other screens).
//
// Its first picture is up before Qt is loaded: ShowFirstPicture creates and shows the form
// (capture, backdrop, loading notice, icons) and puts the window up with the backdrop. Qt's
// libraries and start-up (longer than all of that) come afterwards, while the picture is on the
// screen; the Qt part then reads the window's events and runs the frames on its event loop, and
// takes the frames' waits and the close over (SetLoop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "desktop.h"
#include "rtl.h"
#include "terminationsignals.h"
#include "x11windows.h"

typedef struct _XDisplay Display;

namespace hoverkin {

class ServerSaverRefusal;
class X11PictureWindow;
class X11Presenter;
class X11SaverWindow;

class SaverScreen final : public DesktopHost {
 public:
  struct Options {
    std::string settings_path;
    std::string first_argument;  // ParamStr(1)
    // Shows the box of an error raised in a handler (Qt started for it); returns once dismissed.
    std::function<void(const std::exception&)> show_error;
  };

  // Where a frame's wait and a close go once an event loop runs.
  class Loop {
   public:
    virtual ~Loop() = default;
    virtual bool Wait(std::int32_t ms) = 0;
    virtual void Close() = 0;
  };

  // The window over the whole screen (not yet shown) and the form, then FormCreate; null (nothing
  // made) where frames cannot go to the screen straight from the frame buffer. From here until
  // the event loop's watch has them (SignalsWatched), SIGTERM and SIGINT end the program at once.
  static std::unique_ptr<SaverScreen> Create(Options options);
  // FormDestroy (which shows the pointer again), then the window goes.
  ~SaverScreen() override;
  SaverScreen(const SaverScreen&) = delete;
  SaverScreen& operator=(const SaverScreen&) = delete;

  TDesktopWindow& Form() { return *form_; }
  // The window's connection, where its events arrive.
  Display* Connection() const { return connection_.get(); }
  X11SaverWindow& Window() { return *window_; }

  // FormShow while the window is not yet on the screen (so the capture never holds it), then the
  // window comes up showing the frame buffer. Nothing more once a close was requested.
  void ShowFirstPicture();
  // The event loop takes the signals over: from now on they no longer end the program at once.
  void SignalsWatched() { end_at_once_.reset(); }

  // From now on waits and closes go to `loop` (null: back to none).
  void SetLoop(Loop* loop) { loop_ = loop; }
  bool CloseRequested() const { return close_requested_; }

  // Runs `handler`; an error it raises is shown (Options::show_error) and goes no further.
  void Guarded(const std::function<void()>& handler);
  // The exposed parts of the window, put again from the frame buffer.
  void Exposed(std::span<const TRect> rects);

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
  SaverScreen(Options options, DisplayConnection connection);

  Options options_;
  SystemRandom random_;
  SystemTicks ticks_;
  DisplayConnection connection_;
  std::unique_ptr<X11SaverWindow> window_;
  std::unique_ptr<X11Presenter> presenter_;
  std::unique_ptr<ServerSaverRefusal> server_saver_;
  std::unique_ptr<X11PictureWindow> notice_;
  bool notice_released_ = false;
  std::unique_ptr<TDesktopWindow> form_;
  std::optional<EndAtOnceOnSignal> end_at_once_;
  Loop* loop_ = nullptr;
  bool shown_ = false;
  bool close_requested_ = false;
};

}  // namespace hoverkin
