#pragma once
// Channel LFOs, glide countdown, voice frequencies, and the two ways a voice ends.
#include <cstdint>

#include "engine/EnvelopeUpdate.h"
#include "engine/SynthState.h"

void UpdateMIDIChanModLFO(int32_t Ms);
void UpdateSCPortaAll(int32_t Ms);
void UpdateSCFreqAll();
// True when UpdateSCFreqAll, run now, works out the voice's pitch (and its key-tracked cutoff); c is
// the voice's channel.
inline bool PitchPassTakesVoice(const SCState& s, const MIDIChanState& c, int32_t v) {
  return !(s.Level[v] < SilenceLevel) && s.RetroPercNote[v] == 255 && (c.FreqDirty || s.Gliding[v]);
}
void UpdateSCFreq(int32_t UsingSC, uint8_t& UsingMIDIChan);  // 255 = the voice's own channel
void CutSC(int32_t UsingSC);
void StopSC(int32_t UsingSC);
