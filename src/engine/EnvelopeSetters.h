#pragma once
// Channel envelope-time and low-pass filter setters.
#include <cstdint>

void SetMIDIChanAttackTime(uint8_t UsingMIDIChan, uint8_t Value, int32_t UsingSysMode);
void SetMIDIChanDecayTime(uint8_t UsingMIDIChan, uint8_t Value);
void SetMIDIChanReleaseTime(uint8_t UsingMIDIChan, uint8_t Value, int32_t UsingSysMode);
void SortMIDIChanAttackTime(uint8_t UsingMIDIChan, int32_t UsingSysMode);
void SortMIDIChanDecayTime(uint8_t UsingMIDIChan);
void SortMIDIChanReleaseTime(uint8_t UsingMIDIChan, int32_t UsingSysMode);
void SetMIDIChanFilterCutoff(uint8_t UsingMIDIChan, float Value, float Low, bool Store);
void SetMIDIChanFilterRes(uint8_t UsingMIDIChan, float Value, float Low);

float Lerp(float A, float B, float T);
float InterpClamped(float A, float B, float InMin, float InMax, float X);
