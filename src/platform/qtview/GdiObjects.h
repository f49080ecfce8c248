#pragma once
// The drawing layer's own view of a pen or brush handle.
#include "platform/qtview/Gdi.h"

namespace gdi {

struct ObjectInfo {
  enum Type { Pen, Brush } Kind = Pen;
  bool Null = false;
  int Width = 1;
  COLORREF Colour = 0;
};

// False for 0, a deleted or an unknown handle.
bool LookUpObject(HGDIOBJ handle, ObjectInfo& out);

}  // namespace gdi
