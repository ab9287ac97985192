// The full-screen saver's claim on its X screen: a selection named for the program on that screen,
// owned by a window of the saver's connection. Taking it is atomic (the server is held for the
// test-and-set), so of any number of saver starts at the same instant exactly one holds it; the
// server drops it when the owner's connection closes, a killed process included.
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

class SaverClaim {
 public:
  // Takes the claim on the default screen of `display` unless another client holds it. Without a
  // display the claim counts as held (nothing to share the screen with).
  explicit SaverClaim(Display* display);
  ~SaverClaim();
  SaverClaim(const SaverClaim&) = delete;
  SaverClaim& operator=(const SaverClaim&) = delete;

  bool Held() const { return held_; }

 private:
  Display* display_;
  unsigned long owner_ = 0;
  bool held_ = false;
};

// True when some client holds the claim on the default screen of `display`.
bool SaverClaimed(Display* display);

}  // namespace hoverkin
