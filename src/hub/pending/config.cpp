// Weak stand-ins for the calls of config.h until their owners land.
#include "hub/pending/config.h"

#include "hub/MainForm.h"

[[gnu::weak]] bool GetIs64BitOS() { return sizeof(void*) == 8; }  // real one: start-up report

[[gnu::weak]] void MIDIInPause() {}   // real ones: MIDI input
[[gnu::weak]] void MIDIInResume() {}

[[gnu::weak]] ctl::MenuItem* MainMenuItem(const char*) { return nullptr; }  // real ones: main window
[[gnu::weak]] ctl::MenuItem* InstCatMenuItem(int32_t) { return nullptr; }
[[gnu::weak]] void CreateMenuFont(int16_t) {}
[[gnu::weak]] void SetInstMenuOwnerDraw() {}
[[gnu::weak]] void MarkAllChanChanged(bool Value) {
  for (auto& c : Hub().MIDIChan) {
    MIDIChanChangedFlags& f = c.Changed;
    f = MIDIChanChangedFlags{};
    if (Value)
      f = {true, true, true, true, true, true, true, true, true, true, true,
           true, true, true, true, true, true, true, true, true, true};
  }
}
[[gnu::weak]] void SnapshotChanChanges(bool ClearAfter) {
  for (auto& c : Hub().MIDIChan) {
    c.Redraw = c.Changed;
    if (ClearAfter) c.Changed = MIDIChanChangedFlags{};
  }
}

[[gnu::weak]] void midiOutOpen() {}  // real ones: MIDI output
[[gnu::weak]] void SortUsingMIDIOut() {}
