#pragma once
// The engine tables the start-up makes before the sound system (volume curve, note frequencies, ...),
// on the current hub.
#include "engine/Tables.h"

inline void SetUpTablesAsAtStart() {
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
}
