#include "ui/main/WindowRegion.h"

#include <cmath>
#include <cstddef>

namespace {
// The top-left corner's step pattern; the other three corners mirror it.
constexpr std::array<int32_t, 14> kDx{3, 4, 4, 5, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15};
constexpr std::array<int32_t, 14> kDy{12, 11, 10, 9, 8, 6, 5, 4, 3, 2, 2, 1, 1, 0};
constexpr int32_t kFrame = 3;
}  // namespace

std::array<RegionPoint, 56> RoundedWindowRegionPoints(int32_t W, int32_t H, int32_t TopOffset) {
  const int32_t R = W - 1, B = H - 1, T = TopOffset;
  std::array<RegionPoint, 56> p{};
  for (std::size_t k = 0; k < 14; ++k) {
    p[k] = {kDx[k], T + kDy[k]};                           // top-left, going up and right
    p[14 + k] = {R + 1 - kDx[13 - k], T + kDy[13 - k]};   // top-right, going right and down
    p[28 + k] = {R + 1 - kDx[k], B - 2 - kDy[k]};         // bottom-right, going down and left
    p[42 + k] = {kDx[13 - k], B - 2 - kDy[13 - k]};       // bottom-left, going left and up
  }
  return p;
}

std::array<RegionPoint, 56> ClientAreaRegionPoints(int32_t ClientWidth, int32_t ClientHeight) {
  std::array<RegionPoint, 56> p =
      RoundedWindowRegionPoints(ClientWidth + 2 * kFrame, ClientHeight + 2 * kFrame, kFrame);
  for (RegionPoint& q : p) {
    q.X -= kFrame;
    q.Y -= kFrame;
  }
  return p;
}

std::vector<RowSpan> ClientAreaRowSpans(int32_t ClientWidth, int32_t ClientHeight) {
  const std::array<RegionPoint, 56> p = ClientAreaRegionPoints(ClientWidth, ClientHeight);
  std::vector<RowSpan> rows;
  for (int32_t y = 0; y < ClientHeight; ++y) {
    // the outline's left-most crossing of the row's top line; an edge counts from its upper end up to,
    // not including, its lower end, and level edges do not cross
    double left = ClientWidth;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const RegionPoint a = p[i], b = p[(i + 1) % p.size()];
      const RegionPoint& top = a.Y < b.Y ? a : b;
      const RegionPoint& bottom = a.Y < b.Y ? b : a;
      if (a.Y == b.Y || y < top.Y || y >= bottom.Y) continue;
      left = std::min(left, top.X + double(bottom.X - top.X) * (y - top.Y) / (bottom.Y - top.Y));
    }
    const int32_t first = int32_t(std::ceil(left));
    if (first <= ClientWidth - 1 - first) rows.push_back({y, first, ClientWidth - 1 - first});
  }
  return rows;
}
