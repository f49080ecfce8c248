#include "hub/pending/platform.h"

[[gnu::weak]] void UpdateDebugSC() {}  // real ones: internal windows
[[gnu::weak]] void DrawSDIQMessages() {}
