// The backdrop: the screen as it was when the saver started, in the look BackState chooses, and
// the frame buffer as a copy of it.
//
// The picture is the one of the classic sequence (a white bitmap, the dot pattern and its black
// pen ring drawn through AND, the screen copied on with the state's raster operation, the frame
// buffer drawn from the backdrop), built in one pass: the screen is captured straight into the
// frame buffer, and each row is turned into its look once and written to both bitmaps.
//
// Where the platform can draw the look over the captured screen itself, it puts the first picture
// up so, and the look is made here only after that picture: it is then off the way to the screen.
#include "backdrop.h"

#include <algorithm>
#include <array>

#include "desktop.h"
#include "resources.h"

namespace hoverkin {

namespace {

using Look = BackdropLook::Kind;

// One row of the look, made in place from the captured screen's row. `brush` is the pattern's
// row (Dim only), repeated every 8 pixels.
void LookRow(Look look, Pixel* row, int n, const std::array<Pixel, 8>& brush) {
  switch (look) {
    case Look::Copy:
      for (int i = 0; i < n; ++i) row[i] |= kBlack;
      break;
    case Look::Negative:
      for (int i = 0; i < n; ++i) row[i] = ~row[i] | kBlack;
      break;
    case Look::Dim: {
      int i = 0;
      for (; i + 8 <= n; i += 8) {
        for (int k = 0; k < 8; ++k) {
          row[i + k] = (row[i + k] | kBlack) & brush[static_cast<std::size_t>(k)];
        }
      }
      for (; i < n; ++i) row[i] = (row[i] | kBlack) & brush[i & 7];
      break;
    }
    case Look::Black:
      std::fill_n(row, n, kBlack);
      break;
    case Look::White:
      std::fill_n(row, n, kWhite);
      break;
  }
}

// The rows the backdrop is made in at a time: few enough to stay in the cache between being read
// and written back (128 KiB), so the whole is still one pass over memory.
int ChunkRows(int width) {
  constexpr int kChunkPixels = 32 * 1024;
  return std::max(1, kChunkPixels / std::max(width, 1));
}

}  // namespace

BackdropLook BackdropLookOf(std::int32_t back_state) {
  BackdropLook look;
  switch (back_state) {
    case 0:
      look.kind = Look::Copy;
      break;
    case 1:
    case 2: {
      static constexpr const char* kPatterns[] = {"MASK1", "MASK2"};
      look.kind = Look::Dim;
      look.pattern = LoadPattern(FindResource(kPatterns[back_state - 1]));
      break;
    }
    case 3:
      look.kind = Look::Black;  // the pattern is black throughout: nothing of the screen is left
      break;
    case 4:
      look.kind = Look::Negative;
      break;
    default:
      look.kind = Look::White;  // no screen copy: the new bitmap's white
      break;
  }
  return look;
}

void MakeBackdrop(const BackdropLook& wanted, TBitmap& work, TBitmap& back) {
  const int width = work.Width(), height = work.Height();
  if (work.Empty() || back.Width() != width || back.Height() != height) return;
  const Look look = wanted.kind;
  const TPattern8& pattern = wanted.pattern;
  const bool reads_screen = wanted.ReadsScreen();

  // A few rows at a time: the captured rows are copied into the backdrop, made into the look
  // there, and copied back into the frame buffer while still in the cache. The frame buffer is
  // read and written the way of its store (shared memory may have a faster way than its mapping).
  std::array<Pixel, 8> brush{};
  const int chunk = ChunkRows(width);
  for (int top = 0; top < height; top += chunk) {
    const int bottom = std::min(height, top + chunk);
    const std::size_t at = static_cast<std::size_t>(top) * static_cast<std::size_t>(width);
    const std::size_t count =
        static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(width);
    if (reads_screen) work.ReadPixels(at, back.Row(top), count);
    for (int y = top; y < bottom; ++y) {
      // The pen ring: the outermost rows and columns black in the dimmed looks.
      const bool ring_row = look == Look::Dim && (y == 0 || y == height - 1);
      for (int x = 0; x < 8; ++x) {
        brush[static_cast<std::size_t>(x)] = ring_row || !pattern.White(x, y) ? kBlack : kWhite;
      }
      Pixel* back_row = back.Row(y);
      LookRow(look, back_row, width, brush);
      if (look == Look::Dim) back_row[0] = back_row[width - 1] = kBlack;
    }
    work.WritePixels(at, back.Row(top), count);
  }
  work.Changed();
  back.Changed();
}

void TDesktopWindow::BuildBackdrop() {
  const int width = std::max(host_.ScreenWidth(), 0), height = std::max(host_.ScreenHeight(), 0);
  const BackdropLook look = BackdropLookOf(BackState);
  pending_look_.reset();

  host_.AwaitPresented();  // the buffer in use may still be read until then
  WorkBitmap = host_.NewFrameBuffer(width, height);
  if (!WorkBitmap || WorkBitmap->Width() != width || WorkBitmap->Height() != height) {
    WorkBitmap = std::make_unique<TBitmap>(width, height, TBitmap::Unfilled{});
  }
  BackBitmap = std::make_unique<TBitmap>(width, height, TBitmap::Unfilled{});
  if (WorkBitmap->Empty()) return;

  const TPoint origin = look.ReadsScreen() ? host_.ClientOrigin() : TPoint{};
  if (host_.DrawsFirstLook(origin.X, origin.Y, *WorkBitmap, look)) {
    pending_look_ = look;
    return;
  }
  if (look.ReadsScreen()) host_.CaptureScreen(origin.X, origin.Y, *WorkBitmap);
  MakeBackdrop(look, *WorkBitmap, *BackBitmap);
}

void TDesktopWindow::FinishBackdrop() {
  if (!pending_look_) return;
  const BackdropLook look = *pending_look_;
  pending_look_.reset();
  if (!WorkBitmap || !BackBitmap) return;
  host_.AwaitPresented();  // the first picture may still be read from the frame buffer
  MakeBackdrop(look, *WorkBitmap, *BackBitmap);
}

void TDesktopWindow::Resized() {
  if (BackBitmap) BuildBackdrop();
}

}  // namespace hoverkin
