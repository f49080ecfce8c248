#include "hub/pending/synth.h"

[[gnu::weak]] void DrawSysModePicture() {}

[[gnu::weak]] void ReDimPCSpkNoteOn() {}
[[gnu::weak]] bool GetUsingSimpleFMODMIDIChan() { return false; }
