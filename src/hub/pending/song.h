#pragma once
// Calls of the song loader, sequencer and transport into areas that come later (MIDI devices,
// main window and its display, override window, internal windows). Each has a weak
// default in song.cpp that the real one replaces.
#include <cstdint>

// ---- MIDI devices ----
void ProcessMIDIInQueue();   // the queued live input, inside the update pass
void MIDIOutFlushRing();     // the queued MIDI output, after the update pass
void MIDIOutAllNotesOff();   // All Notes Off on every channel of the open MIDI output

// ---- main window, its display and the internal windows ----
// The internal window mode: 0 none, 1 sound and MIDI channels, 2 MIDI messages.
void SetUsingSDI(int32_t UsingVal, bool DoLogText);
// The MIDI message window after a load: its drawing cleared, then laid out for its inner size.
void ClearDebugMIDIMessagesForm();
void GetDebugMIDIMessagesFormInnerSize(int32_t& NewWidth, int32_t& NewHeight);
void SetSDIMMFormSize(int32_t NewWidth, int32_t NewHeight);
