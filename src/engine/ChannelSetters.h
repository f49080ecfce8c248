#pragma once
// Channel modulation, bend and effect setters, volume through distortion, detune and pan.
#include <cstdint>

void SetMIDIChanModSpeed(uint8_t UsingMIDIChan, uint8_t High, uint8_t Low);
void SetMIDIChanModRange(uint8_t UsingMIDIChan, uint8_t High, uint8_t Low);
void SetMIDIChanAutoModRange(uint8_t UsingMIDIChan, uint8_t Value);
void SetMIDIChanAutoModDelay(uint8_t UsingMIDIChan, uint8_t Value);
void SetMIDIChanGSPitchDepth(uint8_t UsingMIDIChan, uint8_t Value);
void SetMIDIChanGSAmpDepth(uint8_t UsingMIDIChan, uint8_t Value);
void SetMIDIChanBendRange(uint8_t UsingMIDIChan, float Octaves);
void SetMIDIChanMod(uint8_t UsingMIDIChan, uint8_t Value);

void SortMIDIChanModRange(uint8_t UsingMIDIChan);
void SortMIDIChanGSPitchDepth(uint8_t UsingMIDIChan);
void SortMIDIChanGSAmpDepth(uint8_t UsingMIDIChan);
void SortMIDIChanAutoModRange(uint8_t UsingMIDIChan);
void SortMIDIChanAutoModDelay(uint8_t UsingMIDIChan);
void SortMIDIChanBend(uint8_t UsingMIDIChan);
void SortSCInstFromMIDIChan(uint8_t UsingMIDIChan);

void SetMIDIChanReverb(uint8_t UsingMIDIChan, float UsingVal, bool UpdateEffectsNow, bool UsingMO);
void SetMIDIChanChorus(uint8_t UsingMIDIChan, float UsingVal, bool UpdateEffectsNow, bool UsingMO);
void SortMIDIChanEffectMix(uint8_t UsingMIDIChan, bool Force, bool Zero);

void SortFMODChanGroupSecond(uint8_t UsingMIDIChan);
void SetFMODChanFreqOffsetMax(float UsingSemitones);
void SetSCPan(int32_t UsingSC, float UsingPan);
void SortSCPanAll();
