#include "hub/pending/song.h"

#include "hub/MainForm.h"

[[gnu::weak]] void ProcessMIDIInQueue() {}                  // real one: MIDI input
[[gnu::weak]] void MIDIOutFlushRing() {}                    // real one: MIDI output
[[gnu::weak]] void MIDIOutAllNotesOff() {}                  // real one: MIDI output

[[gnu::weak]] void SetUsingSDI(int32_t, bool) {}            // real one: main window
[[gnu::weak]] void ClearDebugMIDIMessagesForm() {}          // real one: internal windows
[[gnu::weak]] void GetDebugMIDIMessagesFormInnerSize(int32_t& w, int32_t& h) { w = h = 0; }
[[gnu::weak]] void SetSDIMMFormSize(int32_t, int32_t) {}    // real one: internal windows

