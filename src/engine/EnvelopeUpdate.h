#pragma once
// The per-millisecond envelope of every voice.
#include <cstdint>

inline constexpr float SilenceLevel = 0.003f;

void UpdateSCEnvAll(int32_t Ms);
void UpdateSCEnv(int32_t UsingSC, bool& VolDirty);
void SetSCVol(int32_t UsingSC, float Gain);
