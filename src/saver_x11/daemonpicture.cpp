#include "daemonpicture.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "daemonenv.h"
#include "getimage.h"
#include "x11capture.h"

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

}  // namespace

TBitmap DaemonPicture::operator()(int w, int h) {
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

TBitmap DaemonPicture::Take(int w, int h) const {
  if (display_ && BackdropOfThisRun() == DaemonBackdrop::DaemonPicture) {
    const std::string helper = FindGetImageHelper();
    if (!helper.empty() && PaintDaemonPicture(helper, window_, kGetImageTimeout)) {
      return CaptureWindow(display_, window_, w, h);
    }
  }
  TBitmap black(w, h);
  black.Fill(kBlack);
  return black;
}

}  // namespace hoverkin
