#pragma once
// Channel LFOs, glide countdown, voice frequencies, and the two ways a voice ends.
#include <cstdint>

struct MainForm;

void UpdateMIDIChanModLFO(int32_t Ms);
void UpdateSCPortaAll(int32_t Ms);
void UpdateSCFreqAll();
// True when UpdateSCFreqAll, run now, sets the voice's key-tracked cutoff.
bool PitchPassSetsCutoff(const MainForm& h, int32_t UsingSC);
void UpdateSCFreq(int32_t UsingSC, uint8_t& UsingMIDIChan);  // 255 = the voice's own channel
void CutSC(int32_t UsingSC);
void StopSC(int32_t UsingSC);
