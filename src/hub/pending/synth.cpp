#include "hub/pending/synth.h"

#include "hub/MainForm.h"

[[gnu::weak]] void DrawSysModePicture() {}
[[gnu::weak]] void DrawGUI() {}
[[gnu::weak]] void UpdateUCSReverb(uint8_t, float, bool) {}
[[gnu::weak]] void UpdateUCSChorus(uint8_t, float, bool) {}

[[gnu::weak]] float GetMIDIChanModCycleInc(uint8_t UsingMIDIChan) {
  return Hub().MIDIChan[UsingMIDIChan & 15].LFOSpeed * 1000.0f / 10000.0f;
}
[[gnu::weak]] void GetMIDIOutResetBytes(int32_t, std::vector<uint8_t>&) {}
[[gnu::weak]] int32_t GetUsingMIDIOutReset() { return -1; }
[[gnu::weak]] bool GetMIDIOutIsOpen() { return false; }

[[gnu::weak]] void ReDimPCSpkNoteOn() {}
[[gnu::weak]] bool GetUsingSimpleFMODMIDIChan() { return false; }
