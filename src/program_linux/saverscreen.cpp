#include "saverscreen.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <ctime>

#include "displayscale.h"
#include "noticepicture.h"
#include "programfile.h"
#include "programiconpixels.h"
#include "serversaver.h"
#include "x11capture.h"
#include "x11connectionloss.h"
#include "x11errortrap.h"
#include "x11inputgrab.h"
#include "x11picturewindow.h"
#include "x11present.h"
#include "x11saverwindow.h"

namespace hoverkin {

std::unique_ptr<SaverScreen> SaverScreen::Create(Options options) {
  DisplayConnection connection = OpenDisplay();
  Display* display = connection.get();
  if (!display || !X11Presenter::Suits(display, DefaultRootWindow(display))) return nullptr;
  // Errors of this connection (a window of another client that went) are never fatal; its loss
  // ends the program quietly.
  QuietUntrappedErrors(display);
  EndQuietlyWhenConnectionIsLost();
  std::unique_ptr<SaverScreen> screen(new SaverScreen(std::move(options), std::move(connection)));
  screen->window_ = std::make_unique<X11SaverWindow>(display, XScreenGeometry(display),
                                                     ProgramFileName(), ProgramIconPixels());
  screen->presenter_ = X11Presenter::ForWindow(display, screen->window_->Id());
  if (!screen->presenter_) return nullptr;
  screen->server_saver_ = std::make_unique<ServerSaverRefusal>(display);
  screen->form_ =
      std::make_unique<TDesktopWindow>(*screen, screen->random_, screen->ticks_,
                                       screen->options_.settings_path, RunMode::FullScreen);
  screen->Guarded([&] { screen->form_->FormCreate(); });
  return screen;
}

SaverScreen::SaverScreen(Options options, DisplayConnection connection)
    : options_(std::move(options)), connection_(std::move(connection)) {
  end_at_once_.emplace();
}

SaverScreen::~SaverScreen() {
  loop_ = nullptr;
  if (form_) Guarded([&] { form_->FormDestroy(); });
  form_.reset();
  notice_.reset();
  // Before the window: the frame buffers are attached on the presenter's connection.
  presenter_.reset();
  server_saver_.reset();
  window_.reset();
  if (Display* display = connection_.get()) {
    XSync(display, False);
    ForgetQuietErrors(display);
  }
}

void SaverScreen::ShowFirstPicture() {
  if (close_requested_) return;
  Guarded([&] { form_->FormShow(); });
  if (close_requested_) return;
  window_->Show();
  // The map, on this connection, reaches the server before the picture, on the presenter's.
  XSync(connection_.get(), False);
  shown_ = true;
  // Input is the saver's from its first picture on, though it is handled only once the event
  // loop runs (which keeps the grabs, or tries again for one another client held).
  bool keyboard = false, pointer = false;
  GrabInput(connection_.get(), window_->Id(), keyboard, pointer);
  // The first picture: the whole frame buffer as FormShow left it.
  if (const TBitmap* work = form_->WorkBitmap.get(); work && !work->Empty()) {
    const TRect whole{0, 0, work->Width(), work->Height()};
    presenter_->Put(*work, std::span<const TRect>(&whole, 1));
  }
  // The notice goes once the saver is over it.
  if (notice_released_) notice_.reset();
}

void SaverScreen::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    if (options_.show_error) options_.show_error(error);
  }
}

void SaverScreen::Exposed(std::span<const TRect> rects) {
  // The frame buffer is whole whenever events are handled: in a frame's wait or between frames.
  if (const TBitmap* work = form_ ? form_->WorkBitmap.get() : nullptr; work && shown_) {
    presenter_->Put(*work, rects);
  }
}

// DesktopHost ----------------------------------------------------------------------------------

int SaverScreen::Width() const {
  return XScreenGeometry(connection_.get()).width;
}

int SaverScreen::Height() const {
  return XScreenGeometry(connection_.get()).height;
}

TPoint SaverScreen::ClientOrigin() const {
  if (auto where = QueryWindowGeometry(connection_.get(), static_cast<XWindowId>(window_->Id()))) {
    return {where->x, where->y};
  }
  return {0, 0};
}

std::unique_ptr<TBitmap> SaverScreen::NewFrameBuffer(int w, int h) {
  if (auto shared = presenter_->NewFrameBuffer(w, h)) return shared;
  return DesktopHost::NewFrameBuffer(w, h);
}

void SaverScreen::CaptureScreen(int x, int y, TBitmap& into) {
  CaptureRootInto(connection_.get(), x, y, into);
}

void SaverScreen::ShowCursor(bool show) {
  window_->ShowCursor(show);
}

void SaverScreen::Close() {
  close_requested_ = true;
  if (loop_) loop_->Close();
}

void SaverScreen::ShowLoadingNotice() {
  Display* display = connection_.get();
  const WindowGeometry monitor = PrimaryMonitorGeometry(display);
  const TBitmap picture = NoticePicture();
  const int x = monitor.x + std::max(0, (monitor.width - picture.Width()) / 2);
  const int y = monitor.y + std::max(0, (monitor.height - picture.Height()) / 2);
  notice_released_ = false;
  notice_ =
      std::make_unique<X11PictureWindow>(display, x, y, picture, "frmLoad", "hoverkin", "hoverkin");
}

void SaverScreen::ReleaseLoadingNotice() {
  // Gone once the saver window has come up over it.
  notice_released_ = true;
  if (shown_) notice_.reset();
}

void SaverScreen::Present(const TBitmap& work, std::span<const TRect> dirty) {
  if (shown_) presenter_->Put(work, dirty);
}

void SaverScreen::AwaitPresented() {
  presenter_->AwaitRead();
}

bool SaverScreen::Wait(std::int32_t ms) {
  if (loop_) return loop_->Wait(ms);
  // No event loop yet: only the time passes.
  const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
  return !close_requested_;
}

int SaverScreen::DisplayScale() const {
  // The toolkit does not scale here (where it would, the saver runs in its window instead).
  return hoverkin::DisplayScale(connection_.get(), 1.0);
}

}  // namespace hoverkin
