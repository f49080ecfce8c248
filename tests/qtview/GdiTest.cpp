// The drawing helper keeps GDI's conventions: right and bottom edges excluded, line end points left
// out, corner pixels of small rounded rectangles cut, text transparent, block copies clipped.
#include <gtest/gtest.h>

#include "platform/controls/Controls.h"
#include "platform/qtview/Gdi.h"

using namespace gdi;

namespace {
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kPen = RGB(255, 255, 0);
constexpr COLORREF kBrush = RGB(220, 0, 0);

// Draws with a yellow pen and a red brush on a black 20 x 20 picture.
struct Canvas {
  Picture pic{20, 20, kBack};
  HPEN pen = CreatePen(PS_SOLID, 1, kPen);
  HBRUSH brush = CreateSolidBrush(kBrush);
  Canvas() {
    pic.SelectObject(pen);
    pic.SelectObject(brush);
  }
  ~Canvas() {
    DeleteObject(pen);
    DeleteObject(brush);
  }
  COLORREF At(int x, int y) const { return pic.GetPixel(x, y); }
};
}  // namespace

TEST(Gdi, RectanglesExcludeRightAndBottomEdges) {
  struct Case {
    const char* what;
    bool round, nullPen;
    int l, t, r, b;
    std::vector<std::tuple<int, int, COLORREF>> expect;
  };
  const std::vector<Case> cases = {
      {"outline and fill", false, false, 2, 3, 8, 9,
       {{2, 3, kPen}, {7, 3, kPen}, {2, 8, kPen}, {7, 8, kPen}, {8, 3, kBack}, {2, 9, kBack}, {3, 4, kBrush}, {6, 7, kBrush}}},
      {"corners given the other way round", false, false, 8, 9, 2, 3, {{2, 3, kPen}, {7, 8, kPen}, {8, 9, kBack}}},
      {"null pen: one pixel smaller, all brush", false, true, 2, 3, 8, 9,
       {{2, 3, kBrush}, {6, 7, kBrush}, {7, 3, kBack}, {2, 8, kBack}}},
      {"zero height draws nothing", false, false, 2, 5, 8, 5, {{2, 5, kBack}, {5, 5, kBack}}},
      {"round: corner pixels cut", true, false, 2, 3, 8, 9,
       {{2, 3, kBack}, {7, 3, kBack}, {2, 8, kBack}, {7, 8, kBack}, {3, 3, kPen}, {2, 4, kPen}, {6, 8, kPen}, {7, 7, kPen}, {3, 4, kBrush}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas cv;
    if (c.nullPen) cv.pic.SelectObject(GetStockObject(NULL_PEN));
    if (c.round)
      cv.pic.RoundRect(c.l, c.t, c.r, c.b, 4, 4);
    else
      cv.pic.Rectangle(c.l, c.t, c.r, c.b);
    for (auto [x, y, colour] : c.expect) EXPECT_EQ(cv.At(x, y), colour) << x << "," << y;
  }
}

TEST(Gdi, LinesLeaveOutTheirEndPointAndFillRectUsesTheBrushOnly) {
  Canvas cv;
  cv.pic.MoveToEx(1, 1);
  cv.pic.LineTo(6, 1);
  EXPECT_EQ(cv.At(1, 1), kPen);
  EXPECT_EQ(cv.At(5, 1), kPen);
  EXPECT_EQ(cv.At(6, 1), kBack);
  EXPECT_EQ(cv.pic.CurrentPosition(), QPoint(6, 1));
  cv.pic.LineTo(6, 6);  // continues from the end point, which it now draws
  EXPECT_EQ(cv.At(6, 1), kPen);
  EXPECT_EQ(cv.At(6, 6), kBack);

  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  cv.pic.FillRect({10, 10, 12, 12}, green);
  EXPECT_EQ(cv.At(11, 11), RGB(0, 255, 0));
  EXPECT_EQ(cv.At(12, 11), kBack);
  EXPECT_EQ(cv.At(11, 12), kBack);
  DeleteObject(green);
}

TEST(Gdi, BlockCopiesClipAndMayOverlap) {
  Picture src(4, 4, RGB(1, 2, 3));
  src.SetPixel(0, 0, RGB(9, 9, 9));
  Picture dst(10, 10, kBack);
  EXPECT_TRUE(BitBlt(dst, 8, -1, 4, 4, src, 0, 0));  // clipped on two sides
  EXPECT_EQ(dst.GetPixel(8, 0), RGB(1, 2, 3));
  EXPECT_EQ(dst.GetPixel(9, 2), RGB(1, 2, 3));
  EXPECT_EQ(dst.GetPixel(9, 3), kBack);
  EXPECT_FALSE(BitBlt(dst, 20, 20, 4, 4, src, 0, 0));
  EXPECT_FALSE(BitBlt(dst, INT32_MIN, 0, INT32_MAX, 4, src, INT32_MAX, 0));  // no overflow

  // Scrolling rows down inside one picture keeps every row.
  Picture rows(3, 6, kBack);
  for (int y = 0; y < 6; ++y) rows.SetPixel(0, y, RGB(y, 0, 0));
  BitBlt(rows, 0, 2, 3, 4, rows, 0, 0);
  for (int y = 2; y < 6; ++y) EXPECT_EQ(rows.GetPixel(0, y), RGB(y - 2, 0, 0));

  Picture inv(2, 2, RGB(255, 0, 0));
  BitBlt(inv, 0, 0, 2, 2, src, 0, 0, SRCINVERT);
  EXPECT_EQ(inv.GetPixel(1, 1), RGB(254, 2, 3));
}

TEST(Gdi, TextIsTransparentInThePictureColourAndFollowsTheModel) {
  ctl::PictureBox box;
  box.Move(0, 0, 60, 24);
  box.SetBackColor(static_cast<int32_t>(RGB(0, 0, 40)));
  Picture& pic = PictureOf(box);
  EXPECT_EQ(pic.Width(), 60);
  pic.Cls();
  pic.SetTextColor(RGB(112, 255, 255));
  EXPECT_EQ(box.ForeColor(), static_cast<int32_t>(RGB(112, 255, 255)));
  RECT r{0, 0, 60, 24};
  pic.DrawText("MM", r, DT_CENTER | DT_NOPREFIX);
  int text = 0, other = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = pic.GetPixel(x, y);
      if (c == RGB(112, 255, 255)) ++text;
      else if (c != RGB(0, 0, 40)) ++other;  // no smoothing, no background box
    }
  EXPECT_GT(text, 10);
  EXPECT_EQ(other, 0);
  EXPECT_GT(pic.TextWidth("MM"), pic.TextWidth("M"));

  box.SetBorderStyle(1);
  EXPECT_EQ(PictureOf(box).Width(), 56);  // the border takes two pixels a side
  EXPECT_EQ(&PictureOf(box), &pic);
}

TEST(Gdi, HandlesAreCountedAndDeletingUnknownOnesDoesNothing) {
  int before = LiveObjectCount();
  HPEN p = CreatePen(PS_SOLID, 2, RGB(220, 0, 0));
  EXPECT_EQ(LiveObjectCount(), before + 1);
  EXPECT_EQ(ObjectColour(p), RGB(220, 0, 0));
  Picture pic(4, 4);
  EXPECT_EQ(pic.SelectObject(p), GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(p));
  EXPECT_FALSE(DeleteObject(p));
  EXPECT_FALSE(DeleteObject(0));
  EXPECT_FALSE(DeleteObject(GetStockObject(NULL_PEN)));
  EXPECT_EQ(LiveObjectCount(), before);
  EXPECT_EQ(pic.SelectObject(p), 0u);  // a deleted handle selects nothing
}
