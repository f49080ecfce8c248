#pragma once
// The main window's rounded outline: a 56-point polygon, four corners of 14 points each.
#include <array>
#include <cstdint>
#include <vector>

struct RegionPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// The polygon for a window of outer size W x H whose outline starts TopOffset pixels below its top
// edge, in window coordinates, points 0 to 55 in drawing order.
std::array<RegionPoint, 56> RoundedWindowRegionPoints(int32_t W, int32_t H, int32_t TopOffset);

// The polygon that follows a frameless window's client area: computed as for a window with a 3-pixel
// frame around the client area (T = 3) and shifted by (-3, -3).
std::array<RegionPoint, 56> ClientAreaRegionPoints(int32_t ClientWidth, int32_t ClientHeight);

// One row of pixels inside the outline: columns Left to Right, both included.
struct RowSpan {
  int32_t Y = 0;
  int32_t Left = 0;
  int32_t Right = 0;
};

// The client-area outline as rows of pixels, each row's span the mirror image of itself: a row whose
// edge falls between two pixels is cut alike on both sides, so the left and right corners look the same.
std::vector<RowSpan> ClientAreaRowSpans(int32_t ClientWidth, int32_t ClientHeight);
