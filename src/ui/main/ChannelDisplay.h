#pragma once
// The channel display: 16 channel boxes (name, bend, modulation, pan, level column, volume, expression
// and pressure bars) and the voice-usage bar, drawn frame by frame into picMain from the change flags.
#include <cstdint>
#include <functional>

// One frame (nothing while running invisible or before the first skin load).
void DrawGUI();
// The static boxes into the background picture, once per skin load.
void DrawGUIFrame();
// The instrument-name rectangles (start-up; nothing while running invisible).
void SetUpGUIRects();
// The smaller of a and b divided by the larger; 0 when the divisor is 0.
void RatioMinMax(float a, float b, float& ratio);

// Left edge and row offset of a channel's box.
int32_t ChanBoxLeft(uint8_t ch);
int32_t ChanBoxRow(uint8_t ch);

// The scope's start offset: a sample position k at a repeating upward zero crossing of left + right
// over the 129 positions round(step x i), or 0 when none is found. The arrays hold 2n samples.
int32_t ScopeZeroCrossingOffset(const float* left, const float* right, int32_t n);

// Where the scope reads a channel's wave data (tests give a wave of their own; nullptr restores the
// mixer's). Fills count samples of each side.
using WaveDataSource = std::function<void(uint8_t ch, float* left, float* right, int32_t count)>;
void SetWaveDataSourceForTests(WaveDataSource source);
