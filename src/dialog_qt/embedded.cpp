#include "embedded.h"

#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "daemonenv.h"
#include "desktopview.h"
#include "getimage.h"
#include "hostwatch.h"
#include "settings.h"
#include "signalwatch.h"
#include "x11capture.h"
#include "x11display.h"

extern char** environ;

namespace hoverkin {

namespace {

// How long the daemon's helper may take to paint its picture (it may load an image file).
constexpr std::chrono::seconds kGetImageTimeout{10};

DaemonBackdrop BackdropOfThisRun() {
  std::vector<std::string_view> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return BackdropFromEnvironment(entries);
}

// The picture of the daemon's window, taken once: after the daemon's helper has painted into it
// what the user allows, or black where the daemon allows nothing (or has no helper). Later sizes
// get the same picture scaled (the window then holds our own drawing: never photographed again).
class Photographer {
 public:
  explicit Photographer(XWindowId window) : window_(window) {}

  TBitmap operator()(int w, int h) {
    if (!photo_) photo_ = Take(w, h);
    if (photo_->Width() == w && photo_->Height() == h) return *photo_;
    // Nearest pixel: the picture only needs to fill the new size.
    TBitmap out(w, h);
    const int pw = photo_->Width(), ph = photo_->Height();
    if (pw == 0 || ph == 0) {
      out.Fill(kBlack);
      return out;
    }
    for (int y = 0; y < h; ++y) {
      const Pixel* from = photo_->Row(static_cast<int>(static_cast<long>(y) * ph / h));
      Pixel* to = out.Row(y);
      for (int x = 0; x < w; ++x) to[x] = from[static_cast<long>(x) * pw / w];
    }
    return out;
  }

 private:
  TBitmap Take(int w, int h) const {
    Display* display = QtDisplay();
    if (display && BackdropOfThisRun() == DaemonBackdrop::DaemonPicture) {
      const std::string helper = FindGetImageHelper();
      if (!helper.empty() && PaintDaemonPicture(helper, window_, kGetImageTimeout)) {
        return CaptureWindow(display, window_, w, h);
      }
    }
    TBitmap black(w, h);
    black.Fill(kBlack);
    return black;
  }

  XWindowId window_;
  std::optional<TBitmap> photo_;
};

}  // namespace

int RunEmbedded(const StartUp& run, const std::string& first_argument, SignalWatch& terminations) {
  Display* display = QtDisplay();
  const auto geometry = display ? QueryWindowGeometry(display, run.window) : std::nullopt;
  if (!geometry) {
    std::fprintf(stderr, "hoverkin: no window 0x%lx to draw in\n",
                 static_cast<unsigned long>(run.window));
    return 0;
  }
  HostWatch watch(run.window);
  DesktopView::Options options{SettingsFilePath(), run.window, first_argument, {}};
  options.photograph = Photographer(run.window);
  DesktopView view(std::move(options));
  // The daemon owns the input: it ends the run.
  view.DrawInHost(watch, geometry->width, geometry->height, run.overrides);
  QObject::connect(&watch, &HostWatch::hostResized, &view, [&view](int width, int height) {
    if (width == view.Width() && height == view.Height()) return;
    view.SetPixelGeometry(0, 0, width, height);
    view.Form().Resized();
    view.update();
  });
  QObject::connect(&terminations, &SignalWatch::terminationRequested, &view,
                   &DesktopView::Terminate);
  view.Start();
  if (view.CloseRequested()) return 0;
  return QCoreApplication::exec();
}

}  // namespace hoverkin
