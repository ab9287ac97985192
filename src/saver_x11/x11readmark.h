// A word in memory shared with the X server that the server writes once it has handled every
// request sent before it: the client learns that a frame has been read by looking at its own
// memory, with no message from the server, no wake and no read of the connection.
//
// The server handles one connection's requests in order, so when the fill Arm asks for has landed
// in the word, every earlier request (the put reading a frame) is done. The word is the one pixel
// of a 1x1 segment shared with the server, seen by it as a pixmap (MIT-SHM shared pixmaps).
#pragma once

#include <memory>

typedef struct _XDisplay Display;

namespace hoverkin {

class X11ReadMark {
 public:
  // Null where the server shares no pixmaps (or not in the ZPixmap layout), or the segment or
  // the pixmap is not to be had: the caller then asks for the server's word as an event. `drawable`
  // names the screen; the pixel is in the layout of a window of that visual and depth, one a
  // shared frame buffer has (32 bits).
  static std::unique_ptr<X11ReadMark> Create(Display* display, unsigned long drawable,
                                             unsigned long visual_id, int depth);
  ~X11ReadMark();
  X11ReadMark(const X11ReadMark&) = delete;
  X11ReadMark& operator=(const X11ReadMark&) = delete;

  // Clears the word and queues the request that sets it, after every request queued so far. The
  // caller sends it along with them.
  void Arm();
  // Whether the server has set the word since the last Arm: it has handled everything before.
  bool Reached() const;

 private:
  struct Parts;
  explicit X11ReadMark(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace hoverkin
