// Block copies between pictures.
#include <algorithm>
#include <cstring>

#include "platform/qtview/Gdi.h"

namespace gdi {

namespace {

inline QRgb Apply(RasterOp op, QRgb s, QRgb d) {
  switch (op) {
    case RasterOp::SrcCopy: return s;
    case RasterOp::SrcAnd: return s & d;
    case RasterOp::SrcPaint: return s | d;
    case RasterOp::SrcInvert: return s ^ d;
    case RasterOp::NotSrcCopy: return ~s;
    case RasterOp::DstInvert: return ~d;
    case RasterOp::Blackness: return 0;
    case RasterOp::Whiteness: return 0xFFFFFF;
  }
  return s;
}

}  // namespace

bool BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, RasterOp op) {
  // Clip against both pictures, moving source and destination together.
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  w = std::min({w, dst.Width() - x, src.Width() - sx});
  h = std::min({h, dst.Height() - y, src.Height() - sy});
  if (w <= 0 || h <= 0) return false;
  QImage& out = dst.image_;
  const QImage& in = src.image_;
  bool same = &dst == &src;
  // Writable memory first: it may detach, after which the source pointer is taken.
  uchar* outBits = out.bits();
  const uchar* inBits = in.constBits();
  qsizetype outStride = out.bytesPerLine(), inStride = in.bytesPerLine();
  auto outRow = [&](int r) { return reinterpret_cast<QRgb*>(outBits + r * outStride); };
  auto inRow = [&](int r) { return reinterpret_cast<const QRgb*>(inBits + r * inStride); };
  if (op == RasterOp::SrcCopy) {
    size_t bytes = static_cast<size_t>(w) * sizeof(QRgb);
    // Overlapping copies inside one picture go in the order that reads each row before it is written.
    bool upwards = same && y > sy;
    for (int i = 0; i < h; ++i) {
      int row = upwards ? h - 1 - i : i;
      std::memmove(outRow(y + row) + x, inRow(sy + row) + sx, bytes);
    }
    return true;
  }
  QImage copy = same ? in.copy(sx, sy, w, h) : QImage();
  for (int row = 0; row < h; ++row) {
    const QRgb* from = same ? reinterpret_cast<const QRgb*>(copy.constScanLine(row)) : inRow(sy + row) + sx;
    QRgb* to = outRow(y + row) + x;
    for (int i = 0; i < w; ++i) to[i] = Apply(op, from[i], to[i]) | 0xFF000000;
  }
  return true;
}

bool StretchBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, int sw, int sh) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  QImage part = src.image_.copy(sx, sy, sw, sh);  // outside the source reads as black
  QImage scaled = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  dst.DrawImage(x, y, scaled);
  return true;
}

}  // namespace gdi
