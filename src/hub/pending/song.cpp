#include "hub/pending/song.h"

#include "hub/MainForm.h"

[[gnu::weak]] void DrawPosBar() {}                          // real one: main window

