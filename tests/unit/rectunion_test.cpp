#include "rectunion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace hoverkin {
namespace {

// The bands' rules: sorted by top then left, a band's boxes share top and bottom, neither
// overlap nor touch, and no two bands share a row.
void ExpectBanded(const std::vector<TRect>& bands) {
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const TRect& b = bands[i];
    ASSERT_FALSE(b.Empty()) << i;
    if (i == 0) continue;
    const TRect& a = bands[i - 1];
    if (a.Top == b.Top) {
      EXPECT_EQ(a.Bottom, b.Bottom) << i;
      EXPECT_LT(a.Right, b.Left) << i;
    } else {
      EXPECT_LE(a.Bottom, b.Top) << i;
    }
  }
}

// Which pixels of a w x h grid the rectangles cover.
std::vector<bool> Covered(const std::vector<TRect>& rects, int w, int h) {
  std::vector<bool> covered(static_cast<std::size_t>(w * h));
  for (const TRect& r : rects) {
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, h); ++y) {
      for (int x = std::max(r.Left, 0); x < std::min(r.Right, w); ++x) {
        covered[static_cast<std::size_t>(y * w + x)] = true;
      }
    }
  }
  return covered;
}

TEST(UnionInBands, Cases) {
  const struct {
    const char* name;
    std::vector<TRect> rects, bands;
  } cases[] = {
      {"none", {}, {}},
      {"empty ones only", {{5, 5, 5, 9}, {3, 4, 2, 8}}, {}},
      {"one", {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
      {"the same twice", {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{1, 2, 3, 4}}},
      {"side by side, touching", {{0, 0, 4, 4}, {4, 0, 8, 4}}, {{0, 0, 8, 4}}},
      {"one above the other, touching", {{0, 0, 4, 4}, {0, 4, 4, 8}}, {{0, 0, 4, 8}}},
      {"an icon moved down and right",
       {{10, 10, 42, 42}, {13, 12, 45, 44}},
       {{10, 10, 42, 12}, {10, 12, 45, 42}, {13, 42, 45, 44}}},
      {"apart in one band", {{20, 0, 30, 5}, {0, 0, 10, 5}}, {{0, 0, 10, 5}, {20, 0, 30, 5}}},
      {"one inside another", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
      {"negative coordinates", {{-5, -5, 0, 0}}, {{-5, -5, 0, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<TRect> bands{{9, 9, 99, 99}};  // whatever was there goes
    UnionInBands(c.rects, bands);
    EXPECT_EQ(bands, c.bands) << c.name;
  }
}

// Random sets, more rectangles than a frame has too: the bands cover exactly the rectangles'
// pixels and keep the rules.
TEST(UnionInBands, CoversExactlyTheRectangles) {
  std::mt19937 random(7);
  constexpr int kW = 96, kH = 80;
  std::vector<TRect> bands;
  for (int round = 0; round < 300; ++round) {
    std::vector<TRect> rects(static_cast<std::size_t>(random() % 150));
    for (TRect& r : rects) {
      const int x = static_cast<int>(random() % kW), y = static_cast<int>(random() % kH);
      r = {x, y, x + static_cast<int>(random() % 40) - 4, y + static_cast<int>(random() % 40) - 4};
    }
    UnionInBands(rects, bands);
    ExpectBanded(bands);
    ASSERT_EQ(Covered(bands, kW + 40, kH + 40), Covered(rects, kW + 40, kH + 40))
        << "round " << round;
    // Bands are not counted twice: their areas add up to the covered area.
    long long area = 0;
    for (const TRect& b : bands) area += static_cast<long long>(b.Width()) * b.Height();
    const auto covered = Covered(rects, kW + 40, kH + 40);
    EXPECT_EQ(area, std::count(covered.begin(), covered.end(), true)) << "round " << round;
  }
}

TEST(MergeOverlapping, Cases) {
  const struct {
    const char* name;
    std::vector<TRect> rects, merged;
  } cases[] = {
      {"none", {}, {}},
      {"empty ones go", {{5, 5, 5, 9}, {1, 1, 3, 3}}, {{1, 1, 3, 3}}},
      {"an icon's last and new places", {{10, 10, 42, 42}, {13, 12, 45, 44}}, {{10, 10, 45, 44}}},
      {"apart", {{0, 0, 32, 32}, {100, 0, 132, 32}}, {{0, 0, 32, 32}, {100, 0, 132, 32}}},
      // The box of two corners touching is twice their size: they stay two.
      {"diagonal neighbours",
       {{0, 0, 32, 32}, {32, 32, 64, 64}},
       {{0, 0, 32, 32}, {32, 32, 64, 64}}},
      {"side by side", {{0, 0, 32, 32}, {32, 0, 64, 32}}, {{0, 0, 64, 32}}},
      {"one inside another", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
      // The first two alone are too far apart, but the third joins them: the grown first
      // rectangle takes the second after all.
      {"a chain", {{0, 0, 10, 10}, {16, 0, 26, 10}, {8, 0, 18, 10}}, {{0, 0, 26, 10}}},
  };
  for (const auto& c : cases) {
    std::vector<TRect> merged{{9, 9, 99, 99}};  // whatever was there goes
    MergeOverlapping(c.rects, merged);
    EXPECT_EQ(merged, c.merged) << c.name;
  }
}

// Random frames of up to twenty moving icons: every pixel stays covered, by no more area than the
// rectangles' own, and no two that are left would merge.
TEST(MergeOverlapping, CoversTheRectanglesWithFewer) {
  std::mt19937 random(11);
  constexpr int kW = 200, kH = 160, kIcon = 32;
  const auto area = [](const TRect& r) { return static_cast<long long>(r.Width()) * r.Height(); };
  std::vector<TRect> merged;
  for (int round = 0; round < 300; ++round) {
    std::vector<TRect> rects;
    for (int icon = static_cast<int>(random() % 11); icon > 0; --icon) {
      const int x = static_cast<int>(random() % kW), y = static_cast<int>(random() % kH);
      const int dx = static_cast<int>(random() % 13) - 6, dy = static_cast<int>(random() % 13) - 6;
      rects.push_back({x, y, x + kIcon, y + kIcon});
      rects.push_back({x + dx, y + dy, x + dx + kIcon, y + dy + kIcon});
    }
    MergeOverlapping(rects, merged);
    ASSERT_LE(merged.size(), rects.size());
    const auto want = Covered(rects, kW + kIcon + 8, kH + kIcon + 8);
    const auto got = Covered(merged, kW + kIcon + 8, kH + kIcon + 8);
    long long rects_area = 0, merged_area = 0;
    for (const TRect& r : rects) rects_area += area(r);
    for (const TRect& r : merged) merged_area += area(r);
    EXPECT_LE(merged_area, rects_area) << "round " << round;
    for (std::size_t i = 0; i < want.size(); ++i) {
      ASSERT_TRUE(!want[i] || got[i]) << "round " << round << ", pixel " << i;
    }
    for (std::size_t i = 0; i < merged.size(); ++i) {
      for (std::size_t j = i + 1; j < merged.size(); ++j) {
        EXPECT_GT(area(BoundingBox(merged[i], merged[j])), area(merged[i]) + area(merged[j]))
            << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace hoverkin
