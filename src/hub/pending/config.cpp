// Weak stand-ins for the calls of config.h until their owners land.
#include "hub/pending/config.h"


[[gnu::weak]] void MIDIInPause() {}   // real ones: MIDI input
[[gnu::weak]] void MIDIInResume() {}

[[gnu::weak]] void ResetDebugNoteColours() {}  // real ones: internal windows
[[gnu::weak]] void SetDebugNoteLabelColour(int32_t, uint32_t) {}
[[gnu::weak]] void ShowDebugSCForm(bool) {}
[[gnu::weak]] void ShowDebugMIDIMessagesForm(bool) {}
[[gnu::weak]] void SetDebugFormCaptions(const std::string&, const std::string&) {}
[[gnu::weak]] void DrawSDIMMStatics() {}
[[gnu::weak]] ctl::Form* DebugMIDIMessagesFormModel() { return nullptr; }

[[gnu::weak]] ctl::MenuItem* MainMenuItem(const char*) { return nullptr; }  // real ones: main window
[[gnu::weak]] ctl::MenuItem* InstCatMenuItem(int32_t) { return nullptr; }
[[gnu::weak]] void CreateMenuFont(int16_t) {}
[[gnu::weak]] void SetInstMenuOwnerDraw() {}
[[gnu::weak]] void MarkAllChanChanged(bool) {}

[[gnu::weak]] void midiOutOpen() {}  // real ones: MIDI output
[[gnu::weak]] void SortUsingMIDIOut() {}
