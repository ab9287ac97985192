// Pixels shared with the X server (MIT-SHM): a frame buffer the server reads frames from and
// captures the screen into, with no copy through the connection.
#pragma once

#include <memory>

#include "bitmap.h"

typedef struct _XDisplay Display;
struct _XImage;
struct _XGC;

namespace hoverkin {

// Whether two connections reach the same server (the same display name).
bool SameServer(Display* a, Display* b);

class X11SharedPixels final : public PixelStore {
 public:
  // A w x h segment of 32-bit pixels attached on both sides, in the pixel format of a window;
  // null when the server has no shared memory for us (a remote display, no extension, no segment
  // to be had) or the format has not 32 bits a pixel.
  // The window is named by its visual's id and its depth, known already: no question to the
  // server.
  static std::unique_ptr<X11SharedPixels> Create(Display* display, unsigned long visual_id,
                                                 int depth, int w, int h);
  // A bitmap on a new segment, or null as above.
  static std::unique_ptr<TBitmap> NewBitmap(Display* display, unsigned long visual_id, int depth,
                                            int w, int h);
  // The store of `bitmap` when it is shared with an X server, else null.
  static X11SharedPixels* Of(const TBitmap& bitmap);
  // The connection the segment is attached on: the one its Get and Put go through.
  Display* display() const { return display_; }

  ~X11SharedPixels() override;
  X11SharedPixels(const X11SharedPixels&) = delete;
  X11SharedPixels& operator=(const X11SharedPixels&) = delete;

  Pixel* Pixels() override;
  // Copies through the kernel, not through this process's mapping of the segment: on a virtual
  // machine a page's first use from a process costs a few µs (15 ms for a 1920x1080 segment),
  // and the first picture would pay it for every page. Plain copies where the kernel refuses.
  void Read(std::size_t at, Pixel* out, std::size_t count) override;
  void Write(std::size_t at, const Pixel* in, std::size_t count) override;
  int Width() const;
  int Height() const;
  // Reads the drawable's pixels at (x, y), as many as the segment holds, into the segment; false
  // when the server refused (the rectangle must lie within the drawable).
  bool Get(unsigned long drawable, int x, int y);
  // The same as Get(drawable, 0, 0), a few rows a request, each awaited: the server answers other
  // clients between them, not only once all of it is done.
  bool GetInRows(unsigned long drawable, int rows);
  // Sends the w x h block at (x, y) of the segment to the same place of the drawable through `gc`
  // (its clip applies). The server reads the segment while it handles the request: wait for it
  // before the pixels change. With `notify`, the server sends a ShmCompletion event once it has
  // read them.
  void Put(unsigned long drawable, _XGC* gc, int x, int y, int w, int h, bool notify = false);
  // A pixmap of the server's whose pixels are the segment's (the server draws into them in place,
  // where it shares pixmaps at all), on the screen of `drawable`; 0 when the server refuses.
  unsigned long NewPixmap(unsigned long drawable);

 private:
  struct Segment;
  X11SharedPixels(Display* display, _XImage* image, std::unique_ptr<Segment> info);
  Display* display_;
  _XImage* image_;
  std::unique_ptr<Segment> info_;
};

}  // namespace hoverkin
