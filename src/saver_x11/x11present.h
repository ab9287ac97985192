// Puts frames onto a window (ours, or one we were given) as one unit: a single request changes
// every pixel of the frame, so no client (a screen recorder, a VNC server, a compositor) ever sees
// half of one. From a frame buffer in memory shared with the server, that request is one
// XShmPutImage clipped to the changed rectangles; otherwise the rectangles go up to a pixmap of
// the server's first and one XCopyArea, clipped the same way, takes them to the window. A window
// of another true-colour layout (16 or 30 bits, 32-bit ARGB) gets the rectangles converted to its
// own first: the same picture, at a cost that follows the rectangles, not the window's size.
#pragma once

#include <memory>
#include <span>

#include "backdrop.h"
#include "bitmap.h"
#include "x11readmark.h"

typedef struct _XDisplay Display;
struct _XImage;

namespace hoverkin {

class X11Presenter {
 public:
  // Null when there is no X display or window, or the window is not true colour. Frames' reads
  // are marked in shared memory where the server shares pixmaps, unless `mark_reads` is false:
  // then, as where it does not, the server tells of each in an event.
  static std::unique_ptr<X11Presenter> ForWindow(Display* display, unsigned long window,
                                                 bool mark_reads = true);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // A w x h frame buffer (pixels unspecified) in memory shared with the server, which the screen
  // can be captured into and frames are put from without a copy; null where the server has no
  // shared memory for us or the window takes converted pixels.
  std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h);

  // Sends the `rects` (clipped to the frame; they may overlap) of `frame` to the same place in
  // the window as one unit. The server may still be reading the frame's pixels when it returns:
  // the frame may change once AwaitRead has returned. True when something went up (the requests
  // are flushed then); false for nothing to put.
  bool Put(const TBitmap& frame, std::span<const TRect> rects);
  // Whether PutWithLook can put `frame` up: it is in memory shared with the server on a
  // connection of ours, laid out as the window.
  bool CanDrawLook(const TBitmap& frame) const;
  // Takes the root's w x h pixels at (x, y) into a pixmap of the server's, as a capture would.
  // Returns once the pixmap is made, without waiting for the copy: the server does it before any
  // later request of this connection (a window mapped after it does not show in it), while the
  // client goes on. False when the server has no room for the pixmap (nothing is kept then).
  bool TakeScreen(int x, int y, int w, int h);
  // The same for a window that shows the screen as it is once mapped (nothing painted on it, no
  // compositing manager), one pass over the screen less. TakeScreenLater makes the pixmap and
  // takes only `keep` (the window's coordinates) now, before something of ours covers that part
  // (the loading notice); false as TakeScreen. Once the window is mapped, TakeShownScreen copies
  // the root into the pixmap, and the part kept over it and over the window; PutWithLook then
  // draws only the look (`shown`).
  bool TakeScreenLater(int x, int y, int w, int h, const TRect& keep);
  void TakeShownScreen();
  // The whole of the screen taken (for a look that reads none, nothing) put up with the server
  // drawing `look` over it: the picture MakeBackdrop makes of it, without the client touching a
  // pixel. With `shown`, the window shows the screen taken already (TakeShownScreen). The whole
  // picture is on the window once AwaitRead has returned. Does nothing unless CanDrawLook(frame).
  void PutWithLook(const TBitmap& frame, const BackdropLook& look, bool shown = false);
  // Writes the screen taken into `frame` (shared memory, CanDrawLook) and lets the pixmap go;
  // false when there was none or the server could not.
  bool FillFromTakenScreen(TBitmap& frame);

  // Returns once the server has read every frame put so far. Usually at once: the server marks
  // each read in memory shared with the client (or, where it shares no pixmaps, tells of it in an
  // event), and that word has long arrived by the next frame.
  void AwaitRead();
  // For the caller's event loop: true when an event of `event_type` is the server's word that it
  // has read a frame (taken note of here), false for any other event.
  bool Completed(int event_type);
  // Whether each frame brings an event from the server (its word that it has read the frame):
  // where frames are read without one, nothing comes on the connection unless something happened.
  bool AnswersFrames() const;

  // Whether frames go up through shared memory (the last Put's way).
  bool SharedMemory() const { return shared_; }

 private:
  struct Target;
  // The frame-sized image converted frames are written into.
  _XImage* ConvertedImage(const TBitmap& frame);
  explicit X11Presenter(std::unique_ptr<Target> target);
  // Lets the pixmaps of a screen taken go.
  void DropTaken();
  // In place of any earlier one, the pixmap a w x h screen at (x, y) is taken into; false when
  // there is none (an empty size, or the server had no room).
  bool NewTaken(int x, int y, int w, int h);
  std::unique_ptr<Target> target_;
  // Where the server shares pixmaps: how frames' reads are learnt without a message.
  std::unique_ptr<X11ReadMark> mark_;
  bool shared_ = false;
  int unread_ = 0;           // puts whose end the server has not told yet
  unsigned long taken_ = 0;  // the pixmap TakeScreen filled, until FillFromTakenScreen
  int taken_x_ = 0, taken_y_ = 0, taken_w_ = 0, taken_h_ = 0;  // where on the root
  // TakeScreenLater's part kept in a pixmap of its own.
  unsigned long kept_ = 0;
  TRect keep_;
};

}  // namespace hoverkin
