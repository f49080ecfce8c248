// Block copies between pictures.
#include <algorithm>
#include <cstdint>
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
  // Clip against both pictures, moving source and destination together (wide arithmetic: any
  // coordinates are safe).
  int64_t X = x, Y = y, SX = sx, SY = sy, W = w, H = h;
  if (X < 0) { SX -= X; W += X; X = 0; }
  if (Y < 0) { SY -= Y; H += Y; Y = 0; }
  if (SX < 0) { X -= SX; W += SX; SX = 0; }
  if (SY < 0) { Y -= SY; H += SY; SY = 0; }
  W = std::min({W, int64_t{dst.Width()} - X, int64_t{src.Width()} - SX});
  H = std::min({H, int64_t{dst.Height()} - Y, int64_t{src.Height()} - SY});
  if (W <= 0 || H <= 0) return false;
  x = static_cast<int>(X), y = static_cast<int>(Y), sx = static_cast<int>(SX), sy = static_cast<int>(SY);
  w = static_cast<int>(W), h = static_cast<int>(H);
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
