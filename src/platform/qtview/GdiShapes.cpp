// Pictures: state, lines, rectangles, polygons and pixels with GDI's edge conventions.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/controls/Controls.h"
#include "platform/qtview/Gdi.h"
#include "platform/qtview/GdiObjects.h"

namespace gdi {

namespace {
// Coordinates far outside any picture are pulled in, so that no difference of two overflows.
constexpr int kFar = 1 << 24;
int Near(int v) { return std::clamp(v, -kFar, kFar); }

// Fonts and sizes are given for a 96-dpi screen.
constexpr int kDotsPerMeter96 = 3780;

QImage BlankImage(int w, int h, COLORREF back) {
  QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.fill(ToQRgb(back));
  return img;
}
}  // namespace

Picture::Picture(int width, int height, COLORREF back) : image_(BlankImage(width, height, back)), back_(back) {
  SelectObject(GetStockObject(BLACK_PEN));
  SelectObject(GetStockObject(WHITE_BRUSH));
  font_.setStyleStrategy(QFont::NoAntialias);
}

void Picture::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == image_.width() && height == image_.height()) return;
  QImage grown = BlankImage(width, height, BackColor());
  int w = std::min(width, image_.width()), h = std::min(height, image_.height());
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w,
                reinterpret_cast<QRgb*>(grown.scanLine(y)));
  image_ = grown;
}

void Picture::SetBackgroundPicture(const QImage& picture) {
  background_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
}

void Picture::Cls() {
  image_.fill(ToQRgb(BackColor()));
  if (!background_.isNull()) DrawImage(0, 0, background_);
  pos_ = QPoint(0, 0);
}

COLORREF Picture::BackColor() const {
  if (model_ && model_->BackColor() >= 0) return static_cast<COLORREF>(model_->BackColor());
  return back_;
}
void Picture::SetBackColor(COLORREF c) {
  back_ = c & 0xFFFFFF;
  if (model_) model_->SetBackColor(static_cast<int32_t>(back_));
}
COLORREF Picture::TextColor() const {
  if (model_ && model_->ForeColor() >= 0) return static_cast<COLORREF>(model_->ForeColor());
  return text_;
}
COLORREF Picture::SetTextColor(COLORREF c) {
  COLORREF old = TextColor();
  text_ = c & 0xFFFFFF;
  if (model_) model_->SetForeColor(static_cast<int32_t>(text_));
  return old;
}

HGDIOBJ Picture::SelectObject(HGDIOBJ handle) {
  ObjectInfo info;
  if (!LookUpObject(handle, info)) return 0;
  HGDIOBJ old;
  if (info.Kind == ObjectInfo::Pen) {
    old = penHandle_;
    penHandle_ = handle;
    penNull_ = info.Null;
    penWidth_ = info.Width;
    penColour_ = ToQRgb(info.Colour);
  } else {
    old = brushHandle_;
    brushHandle_ = handle;
    brushNull_ = info.Null;
    brushColour_ = ToQRgb(info.Colour);
  }
  return old;
}

void Picture::FillClipped(int x0, int y0, int x1, int y1, QRgb c) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, image_.width());
  y1 = std::min(y1, image_.height());
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) {
    QRgb* row = Row(y);
    std::fill(row + x0, row + x1, c);
  }
}

void Picture::PlotPen(int x, int y) {
  if (penWidth_ <= 1) {
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) Row(y)[x] = penColour_;
    return;
  }
  int a = (penWidth_ - 1) / 2;
  FillClipped(x - a, y - a, x - a + penWidth_, y - a + penWidth_, penColour_);
}

void Picture::DrawLineExcludingEnd(int x0, int y0, int x1, int y1) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // A thin line wholly inside the picture needs no per-pixel checks.
  bool direct = penWidth_ <= 1 && std::min(x0, x1) >= 0 && std::min(y0, y1) >= 0 &&
                std::max(x0, x1) < image_.width() && std::max(y0, y1) < image_.height();
  while (x0 != x1 || y0 != y1) {
    if (direct)
      Row(y0)[x0] = penColour_;
    else
      PlotPen(x0, y0);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

QPoint Picture::MoveToEx(int x, int y) {
  QPoint old = pos_;
  pos_ = QPoint(x, y);
  return old;
}

void Picture::LineTo(int x, int y) {
  x = Near(x);
  y = Near(y);
  pos_ = QPoint(Near(pos_.x()), Near(pos_.y()));
  Begin();
  if (!penNull_) DrawLineExcludingEnd(pos_.x(), pos_.y(), x, y);
  pos_ = QPoint(x, y);
}

void Picture::Rectangle(int left, int top, int right, int bottom) {
  RoundRect(left, top, right, bottom, 0, 0);
}

void Picture::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  left = Near(left), top = Near(top), right = Near(right), bottom = Near(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (penNull_) {  // GDI: the shape shrinks by one pixel in each direction
    --right;
    --bottom;
  }
  int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  Begin();
  double rx = std::min(std::max(ellipseWidth, 0), w) / 2.0;
  double ry = std::min(std::max(ellipseHeight, 0), h) / 2.0;
  // How far row y's span is cut in from each side by the corner ellipse.
  auto inset = [&](int y) -> int {
    if (y < top || y >= bottom || rx <= 0 || ry <= 0) return 0;
    int d = std::min(y - top, bottom - 1 - y);
    if (d >= ry) return 0;
    double v = (ry - d - 0.5) / ry;
    return static_cast<int>(rx - std::lrint(rx * std::sqrt(std::max(0.0, 1.0 - v * v))));
  };
  int cornerRows = static_cast<int>(std::ceil(ry)) + 1;  // rows whose span the corners may cut
  for (int y = std::max(top, 0); y < std::min(bottom, image_.height()); ++y) {
    bool plain = y - top > cornerRows && bottom - 1 - y > cornerRows;
    int in = plain ? 0 : inset(y);
    int x0 = left + in, x1 = right - 1 - in;  // span, both ends included
    if (x0 > x1) continue;
    if (penNull_) {
      if (!brushNull_) FillClipped(x0, y, x1 + 1, y + 1, brushColour_);
      continue;
    }
    if (y == top || y == bottom - 1) {
      FillClipped(x0, y, x1 + 1, y + 1, penColour_);
      continue;
    }
    if (plain && x0 >= 0 && x1 < image_.width()) {  // the common middle row, fully inside
      QRgb* row = Row(y);
      row[x0] = penColour_;
      if (!brushNull_ && x1 > x0 + 1) std::fill(row + x0 + 1, row + x1, brushColour_);
      row[x1] = penColour_;
      continue;
    }
    int run = plain ? 1 : std::max(in, std::max(inset(y - 1), inset(y + 1)) - 1) - in + 1;  // outline per side
    if (!brushNull_) FillClipped(x0 + run, y, x1 + 1 - run, y + 1, brushColour_);
    FillClipped(x0, y, std::min(x0 + run, x1 + 1), y + 1, penColour_);
    FillClipped(std::max(x1 + 1 - run, x0), y, x1 + 1, y + 1, penColour_);
  }
  if (penWidth_ > 1 && !penNull_) {  // thicker outlines grow inwards
    for (int k = 1; k < penWidth_ && left + k < right - k && top + k < bottom - k; ++k) {
      FillClipped(left + k, top + k, right - k, top + k + 1, penColour_);
      FillClipped(left + k, bottom - 1 - k, right - k, bottom - k, penColour_);
      FillClipped(left + k, top + k, left + k + 1, bottom - k, penColour_);
      FillClipped(right - 1 - k, top + k, right - k, bottom - k, penColour_);
    }
  }
}

void Picture::FillRect(const RECT& r, HBRUSH brush) {
  ObjectInfo info;
  if (!LookUpObject(brush, info) || info.Kind != ObjectInfo::Brush || info.Null) return;
  FillSolid(r, info.Colour);
}

void Picture::FillSolid(const RECT& r, COLORREF c) {
  Begin();
  FillClipped(r.Left, r.Top, r.Right, r.Bottom, ToQRgb(c));
}

void Picture::Polygon(const QPoint* points, int count) {
  if (!points || count < 2) return;
  if (!brushNull_ && count >= 3) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Pixel centres inside the outline are filled.
    path.moveTo(points[0].x() - 0.5, points[0].y() - 0.5);
    for (int i = 1; i < count; ++i) path.lineTo(points[i].x() - 0.5, points[i].y() - 0.5);
    path.closeSubpath();
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, QColor::fromRgb(brushColour_));
  }
  if (!penNull_) {
    Begin();
    for (int i = 0; i < count; ++i) {
      const QPoint& a = points[i];
      const QPoint& b = points[(i + 1) % count];
      DrawLineExcludingEnd(Near(a.x()), Near(a.y()), Near(b.x()), Near(b.y()));
    }
  }
}

void Picture::Polyline(const QPoint* points, int count) {
  if (!points || count < 2 || penNull_) return;
  Begin();
  for (int i = 0; i + 1 < count; ++i)
    DrawLineExcludingEnd(Near(points[i].x()), Near(points[i].y()), Near(points[i + 1].x()), Near(points[i + 1].y()));
}

void Picture::DrawEdge(const RECT& rect, unsigned edge, unsigned flags) {
  RECT r = rect;
  Begin();
  auto border = [&](QRgb topLeft, QRgb bottomRight) {
    if (flags & BF_TOP) FillClipped(r.Left, r.Top, r.Right, r.Top + 1, topLeft);
    if (flags & BF_LEFT) FillClipped(r.Left, r.Top, r.Left + 1, r.Bottom, topLeft);
    if (flags & BF_BOTTOM) FillClipped(r.Left, r.Bottom - 1, r.Right, r.Bottom, bottomRight);
    if (flags & BF_RIGHT) FillClipped(r.Right - 1, r.Top, r.Right, r.Bottom, bottomRight);
    if (flags & BF_LEFT) ++r.Left;
    if (flags & BF_TOP) ++r.Top;
    if (flags & BF_RIGHT) --r.Right;
    if (flags & BF_BOTTOM) --r.Bottom;
  };
  if (edge & BDR_RAISEDOUTER)
    border(ToQRgb(Colour3DLight), ToQRgb(Colour3DDarkShadow));
  else if (edge & BDR_SUNKENOUTER)
    border(ToQRgb(Colour3DShadow), ToQRgb(Colour3DHighlight));
  if (edge & BDR_RAISEDINNER)
    border(ToQRgb(Colour3DHighlight), ToQRgb(Colour3DShadow));
  else if (edge & BDR_SUNKENINNER)
    border(ToQRgb(Colour3DDarkShadow), ToQRgb(Colour3DLight));
  if (flags & BF_MIDDLE) FillClipped(r.Left, r.Top, r.Right, r.Bottom, ToQRgb(Colour3DFace));
}

COLORREF Picture::SetPixel(int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return CLR_INVALID;
  Begin();
  Row(y)[x] = ToQRgb(c);
  return c & 0xFFFFFF;
}

COLORREF Picture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return CLR_INVALID;
  return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void Picture::DrawImage(int x, int y, const QImage& picture, COLORREF mask) {
  if (picture.isNull()) return;
  QImage src = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                   ? picture
                   : picture.convertToFormat(QImage::Format_ARGB32);
  bool alpha = src.hasAlphaChannel();
  QRgb maskRgb = ToQRgb(mask) & 0xFFFFFF;
  int x0 = std::max(0, -x), y0 = std::max(0, -y);
  int x1 = std::min(src.width(), image_.width() - x), y1 = std::min(src.height(), image_.height() - y);
  for (int sy = y0; sy < y1; ++sy) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(sy + y)) + x;
    for (int sx = x0; sx < x1; ++sx) {
      QRgb p = in[sx];
      if (mask != CLR_INVALID && (p & 0xFFFFFF) == maskRgb) continue;
      if (alpha && qAlpha(p) < 128) continue;  // icons: transparent pixels stay out
      out[sx] = p | 0xFF000000;
    }
  }
}

}  // namespace gdi
