#include "engine/Sequencer.h"

#include "core/DebugLog.h"
#include "core/StatusLine.h"
#include "engine/ChannelState.h"
#include "engine/MidiDispatch.h"
#include "engine/NoteStartStop.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"

void PlayDueEvents() {
  MainForm& H = Hub();
  if (!H.IsPlaying) return;
  if (H.EventIndex < 0) H.EventIndex = 0;
  // the end test comes first, so the end of the song is handled in the pass of its last event
  while (!CheckEndOfPlayback()) {
    const size_t i = size_t(H.EventIndex);
    if (int64_t(H.EventTimeMs[i]) * 10000 > H.PlayPosMs) break;
    ProcessMIDIMessage(H.EventData1[i], H.EventData2[i], H.EventStatus[i]);
    // a loop-end marker may have moved EventIndex: playback goes on after wherever it points now
    H.EventIndex += 1;
  }
}

void PlayEventsUpTo(int32_t index) {
  MainForm& H = Hub();
  if (index > H.EventCount - 1) index = H.EventCount - 1;
  if (H.EventIndex < 0) H.EventIndex = 0;
  while (H.EventIndex <= index) {
    const size_t i = size_t(H.EventIndex);
    ProcessMIDIMessage(H.EventData1[i], H.EventData2[i], H.EventStatus[i]);
    H.EventIndex += 1;
  }
}

bool CheckEndOfPlayback() {
  MainForm& H = Hub();
  if (H.EventIndex < H.EventCount) return false;
  LogText("Reached end of playback; ");
  if (H.UsingLoop && H.DurationMs > 0) {
    if (!H.MIDIInIsOpen) MIDINoteStopAll(false);
    LogText("looping to index " + std::to_string(H.LoopStartIndex) + "...", true);
    // a loop back to the very start plays the song as at its first play
    if (H.LoopStartIndex == 0) ResetMIDIArrays();
    JumpToEvent(H.LoopStartIndex);
  } else {
    LogText("doing nothing.", true);
    // live input keeps its notes
    StopPlayback(!H.MIDIInIsOpen);
    ShowPosEnd();
    if (H.WriteWAVInProgress) SetInfoText("Writing fade-out...", true, false, H.UsingDoEvents, true);
  }
  return true;
}

void JumpToEvent(int32_t index) {
  MainForm& H = Hub();
  // loops never jump while a file is rendered, nor inside a replay (which must reach its target)
  if (H.WriteWAVInProgress || H.Seeking) return;
  if (index < 0 || index >= H.EventCount) return;
  int32_t from = H.EventIndex >= H.EventCount ? H.EventCount - 1 : H.EventIndex;
  if (from < 0) from = 0;
  H.EventIndex = index;
  // time runs on from the target: the clock's overshoot past `from` carries over
  H.PlayStartMs += int64_t(H.EventTimeMs[size_t(from)] - H.EventTimeMs[size_t(index)]) * 10000;
  if (H.UsingSDIMM) ShowPosAtEvent(index);
}

int32_t FindEventIndexAtTime(int32_t hint, int32_t TimeMs, bool backwards) {
  const MainForm& H = Hub();
  // a failed open keeps DurationMs but leaves no events to search
  if (H.EventCount <= 0) return 0;
  if (TimeMs >= H.DurationMs) return H.EventCount;
  if (TimeMs < 0) return 0;
  int32_t i = hint;
  if (i >= H.EventCount - 1) {
    if (!backwards) return H.EventCount - 1;
    i = H.EventCount - 1;
  }
  if (i < 0) {
    if (backwards) return 0;
    i = 0;
  }
  if (backwards) {
    while (i > 0 && H.EventTimeMs[size_t(i)] > TimeMs) --i;
  } else {
    while (i < H.EventCount - 1 && H.EventTimeMs[size_t(i)] < TimeMs) ++i;
  }
  return i < 0 ? 0 : i;
}
