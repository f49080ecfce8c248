#include "engine/VoiceAlloc.h"

#include "engine/EnvelopeUpdate.h"
#include "engine/ModUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/SynthTables.h"
#include "engine/SynthText.h"
#include "hub/MainForm.h"

namespace {
constexpr int32_t ColourOK = 0xDC00;
constexpr int32_t ColourBad = 255;

void Describe(int32_t sc, const char* ending, int32_t colour) {
  MainForm& h = Hub();
  if (!h.UsingSDIMM) return;
  h.MIDIMsgDetail = "SC " + SCNum(sc) + ending;
  h.MsgLogColour = colour;
}

// Which sounding drum a new drum cuts; 0 = none. The hi-hats also cut the pedal hi-hat (44).
uint8_t CutGroupOf(uint8_t drum) {
  switch (drum) {
    case 38: case 40: case 49: case 51: case 53: case 57: case 59: return drum;
    case 42: case 44: case 46: return 46;
    case 80: case 81: return 81;
    default: return 0;
  }
}
}  // namespace

int32_t GetFreeSC() {
  MainForm& h = Hub();
  const SCState& s = h.SC;
  const int32_t n = static_cast<int32_t>(s.Held.size());
  int32_t last = h.LastSC;
  if (last < 0 || last >= n) last = n - 1;

  int32_t quietest = -1;
  float quietestLevel = 200.0f;  // above any level
  int32_t oldest = -1;
  int64_t oldestTime = 0;
  int32_t chosen = -1;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t i = (last + k) % n;
    if (!s.Held[i]) {
      if (s.Level[i] < SilenceLevel) {
        chosen = i;
        Describe(i, " (Unused)", ColourOK);
        break;
      }
      if (s.Level[i] < quietestLevel) {
        quietest = i;
        quietestLevel = s.Level[i];
      }
    } else if (oldest < 0 || s.NoteOnTime[i] < oldestTime) {
      // The first held voice seeds the search, so a voice is found even when all started just now.
      oldest = i;
      oldestTime = s.NoteOnTime[i];
    }
  }
  if (chosen < 0) {
    if (quietest >= 0) {
      chosen = quietest;
      Describe(chosen, " (CUT: Releasing)", ColourBad);
    } else {
      chosen = oldest;
      Describe(chosen, " (CUT: OLDEST)", ColourBad);
    }
  }
  h.LastSC = chosen;
  return chosen;
}

int32_t GetSCForMonoChan(uint8_t ch) {
  MainForm& h = Hub();
  SCState& s = h.SC;
  const int32_t n = static_cast<int32_t>(s.Held.size());
  int32_t chosen = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (s.Chan[i] != ch || !(s.Held[i] || s.Releasing[i])) continue;
    chosen = i;
    if (s.Held[i]) MIDINoteStop(ch, s.MIDINote[i], false);
    Describe(i, " (Unused)", ColourOK);
    break;
  }
  if (chosen < 0) chosen = GetFreeSC();
  h.MIDIChan[ch].NotesOn++;
  return chosen;
}

int32_t GetSCForPercReuse(uint8_t DrumNote, uint8_t ch) {
  MainForm& h = Hub();
  const SCState& s = h.SC;
  // Cut groups compare drums as played, so a remapped note joins the group of the drum it plays.
  const uint8_t group = CutGroupOf(h.PercRemapNote[DrumNote & 127]);
  if (group == 0) return -1;
  const int32_t n = static_cast<int32_t>(s.Held.size());
  for (int32_t i = 0; i < n; ++i) {
    if (s.Level[i] < SilenceLevel || s.Chan[i] != ch || s.RetroPercNote[i] == 255) continue;
    const uint8_t playing = s.RetroPercNote[i];
    if (playing == group || (group == 46 && playing == 44)) {
      StopSC(i);
      return i;
    }
  }
  return -1;
}

int32_t StopSCIfPercNote(int32_t sc, uint8_t DrumNote) {
  if (Hub().SC.RetroPercNote[sc] != DrumNote) return 0;
  StopSC(sc);
  return sc + 1;
}
