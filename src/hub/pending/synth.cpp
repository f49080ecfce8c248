#include "hub/pending/synth.h"

[[gnu::weak]] void DrawSysModePicture() {}

