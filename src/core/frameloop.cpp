// The frame loop: restore, move and draw the slots, present, wait out Speed, count the frame.
//
// The picture is the one a whole-buffer restore and a whole-buffer present per frame would give,
// but a frame touches only what changed: the rectangles drawn last frame are restored to the
// backdrop (kept from under them as they were drawn) and presented together with this frame's
// icons. Where the host hands a buffer drawn several frames ago, the icons of that frame are the
// ones restored.
#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "desktop.h"

namespace hoverkin {

namespace {

// At most ten restored rectangles and ten icons per frame.
constexpr std::size_t kMaxDirty = 20;

TRect Bounds(const TBitmap& b) {
  return {0, 0, b.Width(), b.Height()};
}

TRect Intersect(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// Asks the cache for the rows of `r` in `b`, all at once before they are used: on a large screen
// the rows an icon moves into are rarely cached, and fetched one by one they cost more than the
// drawing itself. (GCC takes a function that only prefetches for one without effect and drops
// its calls; noipa keeps them.)
template <int kForWriting>
#if __has_cpp_attribute(gnu::noipa)
[[gnu::noipa]]
#endif
void Prefetch(const TBitmap& b, TRect r) {
  r = Intersect(r, Bounds(b));
  constexpr int kPixelsPerLine = 16;  // 64-byte cache lines
  for (int y = r.Top; y < r.Bottom; ++y) {
    const Pixel* row = b.Row(y);
    for (int x = r.Left; x < r.Right; x += kPixelsPerLine) {
      __builtin_prefetch(row + x, kForWriting);
    }
    if (r.Left < r.Right) __builtin_prefetch(row + r.Right - 1, kForWriting);
  }
}

// The pixels of `b` in each of `rects` (within it), rectangle after rectangle, row after row,
// into `out`.
void TakeUnder(const TBitmap& b, std::span<const TRect> rects, std::vector<Pixel>& out) {
  out.clear();
  for (const TRect& r : rects) {
    for (int y = r.Top; y < r.Bottom; ++y)
      out.insert(out.end(), b.Row(y) + r.Left, b.Row(y) + r.Right);
  }
}

// Writes what TakeUnder took from the same `rects` back into `b`.
void PutUnder(TBitmap& b, std::span<const TRect> rects, const std::vector<Pixel>& under) {
  const Pixel* from = under.data();
  for (const TRect& r : rects) {
    const auto n = static_cast<std::size_t>(r.Width());
    for (int y = r.Top; y < r.Bottom; ++y, from += n) std::copy_n(from, n, b.Row(y) + r.Left);
  }
}

}  // namespace

TRect TDesktopWindow::IconRect(const TImageList& icons, int slot) const {
  // Slots fly in logical pixels; the icons are drawn at the display's scale. Only what the icon
  // changes counts: beyond it the frame keeps what lay there.
  const int x = SlotX[slot] * scale_, y = SlotY[slot] * scale_;
  const TRect d = icons.DrawnBounds(SlotIcon[slot]);
  return d.Empty() ? TRect{} : TRect{x + d.Left, y + d.Top, x + d.Right, y + d.Bottom};
}

void TDesktopWindow::DrawFrame() {
  frame_start_ = ticks_.GetTickCount();
  dirty_.reserve(kMaxDirty + 1);
  dirty_.clear();
  host_.AwaitPresented();
  FinishBackdrop();

  // A show handler cut short may have left any of these missing: draw nothing from them.
  TBitmap* work = WorkBitmap.get();
  const TBitmap* back = BackBitmap.get();
  const TImageList* icons = IconList.get();
  const auto generation = [](const TBitmap* b) { return b ? b->Generation() : 0; };

  // The slots move first: moving reads no pixels and drawing changes no slot, so the picture is
  // the one of moving and drawing each slot in turn, while every row the frame will touch can be
  // asked for at once.
  for (std::int16_t slot = 1; slot <= kSlotCount; ++slot) MoveSlot(slot);

  if (!work) {
    presented_ = 0;
    return;
  }
  const bool restore = Footmark == 0 && back;
  // A buffer restored only in part keeps whatever lies beyond a smaller backdrop: only the last
  // picture has what belongs there, as with trails.
  const bool same_size = back && back->Width() == work->Width() && back->Height() == work->Height();
  const int age = host_.SwitchFrameBuffer(*work, !restore || !same_size);
  if (age < 0) return;  // the window goes on showing the last picture

  const std::uint64_t work_generation = generation(work), back_generation = generation(back);
  const bool whole = work_generation != presented_;
  // The frame `frames_back` frames ago, if its picture is this frame buffer's backdrop but for its
  // icons.
  const auto backdrop_but_icons = [&](int frames_back) -> const DrawnFrame* {
    if (whole || !restore || frames_back < 1 || frames_back > static_cast<int>(kFramesKept)) {
      return nullptr;
    }
    const DrawnFrame& f = drawn_[static_cast<std::size_t>(frames_back - 1)];
    return f.drawn_into == work_generation && f.restored_from == back_generation ? &f : nullptr;
  };
  // What the buffer holds, and what the window shows: only their icons differ from the backdrop.
  const DrawnFrame* in_buffer = backdrop_but_icons(age);
  const DrawnFrame* shown = backdrop_but_icons(1);

  // The backdrop under that frame's icons as it kept it: a few packed rows instead of the
  // backdrop's own, each on a memory page of its own that the frame's wait has let go cold. The
  // bitmaps' generations are that frame's, so are their sizes: it kept them where they match.
  const bool restore_under = in_buffer && same_size;
  if (in_buffer) {
    for (const TRect& r : in_buffer->icons) {
      if (restore_under) {
        Prefetch<1>(*work, r);
      } else {
        Prefetch<0>(*back, r);
      }
    }
  }
  if (icons) {
    for (int s = 1; s <= kSlotCount; ++s) {
      if (SlotIcon[s] >= 0) Prefetch<1>(*work, IconRect(*icons, s));
    }
  }

  bool present_whole = whole;
  if (restore) {
    if (restore_under) {
      PutUnder(*work, in_buffer->icons, in_buffer->under);
    } else if (in_buffer) {
      for (const TRect& r : in_buffer->icons) CopyRect(*work, *back, r);
    } else if (same_size) {
      // The whole buffer, the way of its store (as the backdrop was written into it).
      work->WritePixels(
          0, back->Bits(),
          static_cast<std::size_t>(work->Width()) * static_cast<std::size_t>(work->Height()));
    } else {
      Draw(*work, 0, 0, *back);
    }
    // The window changes where the last frame's icons go and this frame's come.
    if (shown) {
      dirty_.insert(dirty_.end(), shown->icons.begin(), shown->icons.end());
    } else {
      present_whole = true;
    }
  }
  // Trails (or nothing to restore from) leave the buffer as it is.

  const auto drawn_slot = [&](int s) {
    return icons && SlotIcon[s] >= 0 && SlotIcon[s] < icons->Count();
  };
  const std::size_t first_icon = dirty_.size();
  for (int s = 1; s <= kSlotCount; ++s) {
    if (!drawn_slot(s)) continue;
    const TRect r = Intersect(IconRect(*icons, s), Bounds(*work));
    if (!r.Empty()) dirty_.push_back(r);
  }
  // This frame becomes the newest kept; the oldest one's storage is reused.
  std::rotate(drawn_.begin(), drawn_.end() - 1, drawn_.end());
  DrawnFrame& drawn = drawn_.front();
  drawn.icons.assign(dirty_.begin() + static_cast<std::ptrdiff_t>(first_icon), dirty_.end());
  // Restored, the buffer is the backdrop all over: what lies under the icons is kept before any
  // is drawn, from rows the drawing brings in anyway. Beyond a smaller backdrop the buffer keeps
  // the last picture, which is no backdrop.
  if (restore && same_size) TakeUnder(*work, drawn.icons, drawn.under);
  for (int s = 1; s <= kSlotCount; ++s) {
    if (drawn_slot(s)) icons->Draw(*work, SlotX[s] * scale_, SlotY[s] * scale_, SlotIcon[s]);
  }
  drawn.drawn_into = work_generation;
  drawn.restored_from = restore ? back_generation : 0;

  if (present_whole) {
    dirty_.clear();
    if (!work->Empty()) dirty_.push_back(Bounds(*work));
  }
  host_.Present(*work, dirty_);
  presented_ = work_generation;
}

std::int32_t TDesktopWindow::FrameTimeLeft() {
  if (Speed <= 0) return 0;
  const std::int64_t left = std::int64_t{Speed} - TicksElapsed(frame_start_, ticks_.GetTickCount());
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(left, std::numeric_limits<std::int32_t>::max()));
}

void TDesktopWindow::AppIdle(bool& Done) {
  in_frame_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_frame_};
  DrawFrame();
  // The clock is read again after every wait: a wait may end early (an event was handled).
  for (std::int32_t left = FrameTimeLeft(); left > 0; left = FrameTimeLeft()) {
    if (!host_.Wait(left)) break;
  }
  if (FrameCount < 10) ++FrameCount;
  Done = false;
}

}  // namespace hoverkin
