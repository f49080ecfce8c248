// Pens and brushes as handles, as the drawing code of the program expects them.
#include <unordered_map>

#include "platform/qtview/Gdi.h"
#include "platform/qtview/GdiObjects.h"

namespace gdi {

QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

namespace {

// Stock handles sit below the first handle of our own.
constexpr HGDIOBJ kStockBase = 0x100;
constexpr HGDIOBJ kFirstOwn = 0x1000;

struct Table {
  std::unordered_map<HGDIOBJ, ObjectInfo> live;
  HGDIOBJ next = kFirstOwn;
};

Table& Objects() {
  static Table t;
  return t;
}

bool StockInfo(HGDIOBJ h, ObjectInfo& out) {
  if (h < kStockBase || h >= kStockBase + 16) return false;
  switch (static_cast<int>(h - kStockBase)) {
    case WHITE_BRUSH: out = {ObjectInfo::Brush, false, 1, RGB(255, 255, 255)}; return true;
    case BLACK_BRUSH: out = {ObjectInfo::Brush, false, 1, RGB(0, 0, 0)}; return true;
    case NULL_BRUSH: out = {ObjectInfo::Brush, true, 1, 0}; return true;
    case WHITE_PEN: out = {ObjectInfo::Pen, false, 1, RGB(255, 255, 255)}; return true;
    case BLACK_PEN: out = {ObjectInfo::Pen, false, 1, RGB(0, 0, 0)}; return true;
    case NULL_PEN: out = {ObjectInfo::Pen, true, 1, 0}; return true;
    default: return false;
  }
}

HGDIOBJ Add(const ObjectInfo& info) {
  Table& t = Objects();
  HGDIOBJ h = t.next++;
  if (t.next == 0) t.next = kFirstOwn;  // after four thousand million handles
  t.live[h] = info;
  return h;
}

}  // namespace

bool LookUpObject(HGDIOBJ handle, ObjectInfo& out) {
  if (StockInfo(handle, out)) return true;
  const Table& t = Objects();
  auto it = t.live.find(handle);
  if (it == t.live.end()) return false;
  out = it->second;
  return true;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  return Add({ObjectInfo::Pen, style == PS_NULL, width < 1 ? 1 : width, colour & 0xFFFFFF});
}

HBRUSH CreateSolidBrush(COLORREF colour) { return Add({ObjectInfo::Brush, false, 1, colour & 0xFFFFFF}); }

HGDIOBJ GetStockObject(int which) {
  ObjectInfo info;
  HGDIOBJ h = kStockBase + static_cast<HGDIOBJ>(which);
  return which >= 0 && StockInfo(h, info) ? h : 0;
}

bool DeleteObject(HGDIOBJ handle) { return Objects().live.erase(handle) > 0; }

int LiveObjectCount() { return static_cast<int>(Objects().live.size()); }

COLORREF ObjectColour(HGDIOBJ handle) {
  ObjectInfo info;
  return LookUpObject(handle, info) ? info.Colour : CLR_INVALID;
}

}  // namespace gdi
