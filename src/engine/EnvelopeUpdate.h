#pragma once
// The per-millisecond envelope of every voice.
#include <cstdint>

inline constexpr float SilenceLevel = 0.003f;

// PitchPassFollows: UpdateSCFreqAll runs next within the same mixer lock, so a cutoff it sets anyway
// is left to it (the mixer only ever sees the last value of a pass).
void UpdateSCEnvAll(int32_t Ms, bool PitchPassFollows = false);
void UpdateSCEnv(int32_t UsingSC, bool& VolDirty);
void SetSCVol(int32_t UsingSC, float Gain);
