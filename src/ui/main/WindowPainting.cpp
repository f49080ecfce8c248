#include "ui/main/WindowPainting.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/system/FpTraps.h"

void CopyImageArea(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h) {
  if (w <= 0 || h <= 0 || dst.isNull() || src.isNull() || dst.format() != src.format()) return;
  // clip the band to both images, moving source and destination together
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min({w, src.width() - sx, dst.width() - dx});
  h = std::min({h, src.height() - sy, dst.height() - dy});
  if (w <= 0 || h <= 0) return;
  const int bytes = w * 4;
  const QImage& from = &src == &dst ? dst : src;
  // rows copied from the far end first when the band moves down inside one image
  if (&src == &dst && dy > sy) {
    for (int y = h - 1; y >= 0; y--)
      std::memmove(dst.scanLine(dy + y) + dx * 4, from.constScanLine(sy + y) + sx * 4, static_cast<size_t>(bytes));
  } else {
    for (int y = 0; y < h; y++)
      std::memmove(dst.scanLine(dy + y) + dx * 4, from.constScanLine(sy + y) + sx * 4, static_cast<size_t>(bytes));
  }
}

QFont ControlFont(const ctl::Control& c) {
  QFont f(QString::fromStdString(c.FontName().empty() ? "MS Sans Serif" : c.FontName()));
  f.setPixelSize(std::max(1, static_cast<int>(c.FontSize() * 96.0f / 72.0f + 0.5f)));
  f.setBold(c.FontBold());
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void DrawLabelInto(QImage& image, const ctl::Control& label, bool wrap) {
  FpTrapSuspend qtWork;
  QPainter p(&image);
  p.setFont(ControlFont(label));
  p.setPen(ColourFromBGR(label.ForeColor() < 0 ? 0xFFFFFF : label.ForeColor()));
  int flags = Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
  flags |= label.Style() == kAlignRight ? Qt::AlignRight : label.Style() == kAlignCentre ? Qt::AlignHCenter : Qt::AlignLeft;
  p.drawText(QRect(label.Left(), label.Top(), label.Width(), label.Height()), flags,
             QString::fromStdString(label.Caption()));
}

void DrawLineInto(QImage& image, int x1, int y1, int x2, int y2, int32_t colour) {
  FpTrapSuspend qtWork;
  QPainter p(&image);
  p.setPen(ColourFromBGR(colour));
  p.drawLine(x1, y1, x2, y2);
}

void DrawTextAt(QImage& image, const GUIRect& r, const std::string& text, const std::string& fontName,
                int pixelSize, int32_t colour, bool rightAlign) {
  FpTrapSuspend qtWork;
  QPainter p(&image);
  QFont f(QString::fromStdString(fontName));
  f.setPixelSize(pixelSize);
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
  p.setPen(ColourFromBGR(colour));
  const int flags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine | (rightAlign ? Qt::AlignRight : Qt::AlignLeft);
  p.drawText(QRect(r.Left, r.Top, std::max(0, r.Right - r.Left), std::max(0, r.Bottom - r.Top)), flags,
             QString::fromStdString(text));
}
