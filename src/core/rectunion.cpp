#include "rectunion.h"

#include <algorithm>
#include <cstdint>

namespace hoverkin {

namespace {

// The bands' edges: every top and bottom, and the spans within a band. A frame has at most a few
// dozen rectangles; beyond this many the vectors below take over.
constexpr std::size_t kInline = 64;

template <typename T>
struct SmallArray {
  T inline_items[kInline];
  std::vector<T> spill;
  T* items = inline_items;
  std::size_t size = 0;

  explicit SmallArray(std::size_t capacity) {
    if (capacity > kInline) {
      spill.resize(capacity);
      items = spill.data();
    }
  }
  void push_back(const T& item) { items[size++] = item; }
  T* begin() { return items; }
  T* end() { return items + size; }
};

struct Span {
  int left, right;
};

}  // namespace

void UnionInBands(std::span<const TRect> rects, std::vector<TRect>& bands) {
  bands.clear();
  SmallArray<int> edges(rects.size() * 2);
  for (const TRect& r : rects) {
    if (r.Empty()) continue;
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  std::sort(edges.begin(), edges.end());
  int* const edges_end = std::unique(edges.begin(), edges.end());

  SmallArray<Span> spans(rects.size());
  std::size_t last_band = 0, last_count = 0;  // the band before, to join an equal one
  for (int* e = edges.begin(); e + 1 < edges_end; ++e) {
    const int top = e[0], bottom = e[1];
    spans.size = 0;
    for (const TRect& r : rects) {
      if (!r.Empty() && r.Top <= top && r.Bottom >= bottom) spans.push_back({r.Left, r.Right});
    }
    if (spans.size == 0) continue;
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.left < b.left; });
    // Overlapping or touching spans are one box.
    std::size_t merged = 0;
    for (std::size_t i = 1; i < spans.size; ++i) {
      if (spans.items[i].left <= spans.items[merged].right) {
        spans.items[merged].right = std::max(spans.items[merged].right, spans.items[i].right);
      } else {
        spans.items[++merged] = spans.items[i];
      }
    }
    const std::size_t count = merged + 1;
    // The band just above with the same boxes, ending where this one starts, grows instead.
    bool joined = last_count == count && bands[last_band].Bottom == top;
    for (std::size_t i = 0; joined && i < count; ++i) {
      const TRect& b = bands[last_band + i];
      joined = b.Left == spans.items[i].left && b.Right == spans.items[i].right;
    }
    if (joined) {
      for (std::size_t i = 0; i < count; ++i) bands[last_band + i].Bottom = bottom;
      continue;
    }
    last_band = bands.size();
    last_count = count;
    for (std::size_t i = 0; i < count; ++i) {
      bands.push_back({spans.items[i].left, top, spans.items[i].right, bottom});
    }
  }
}

void MergeOverlapping(std::span<const TRect> rects, std::vector<TRect>& merged) {
  merged.clear();
  for (const TRect& r : rects) {
    if (!r.Empty()) merged.push_back(r);
  }
  const auto area = [](const TRect& r) { return std::int64_t{r.Width()} * r.Height(); };
  // Each merge leaves one rectangle fewer: a frame's twenty take a few hundred comparisons.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < merged.size(); ++i) {
      for (std::size_t j = i + 1; j < merged.size(); ++j) {
        const TRect box = BoundingBox(merged[i], merged[j]);
        if (area(box) > area(merged[i]) + area(merged[j])) continue;
        merged[i] = box;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
        again = true;
        j = i;  // the grown one may now take others it passed
      }
    }
  }
}

}  // namespace hoverkin
