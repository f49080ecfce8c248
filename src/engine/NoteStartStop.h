#pragma once
// Note on and note off, the bulk stops and the two voice helpers.
#include <cstdint>

void MIDINoteStart(uint8_t UsingMIDIChan, uint8_t UsingNote, uint8_t UsingVelocity);
bool MIDINoteStop(uint8_t UsingMIDIChan, uint8_t UsingNote, bool DeferToSustain);
void SetSCFiltLow(int32_t UsingSC, bool Create);
void SetSCOscFreq(int32_t UsingSC, float UsingHz, bool UseWaveFactor);
void MIDISoundStopAll();
void MIDISoundStopChan(uint8_t UsingMIDIChan);
void MIDINoteStopAll(bool DoLog);
void MIDINoteStopChan(uint8_t UsingMIDIChan);
void MIDISustainRelease(uint8_t UsingMIDIChan);
