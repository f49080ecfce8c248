#pragma once
// The engine's fixed tables (note frequencies and names, gain and glide curves, oscillator types) and
// the two slides they are built from. Built once at start-up; nothing writes them afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct NoteTableState {
  std::array<float, 128> MIDINoteHz{};
  std::array<std::string, 128> MIDINoteName;     // 4 characters: "C  5", "C#5 "
  std::array<std::string, 256> MIDINoteNameLog;  // 4 characters: "C 5 ", "C#10"; "#200" for bad data bytes
  std::array<float, 128> VolCurve{};             // gain of a controller value or velocity
  std::vector<float> PortaCurve;                 // glide share still to go, by countdown 0..10000
  std::array<float, 6> OscTypeTable{};           // instrument wave -> oscillator type
  // The shared slide state: the last Prepare decides what LSCalc and ESCalc compute.
  float LSScale = 0;
  float LSLogDenom = 0;
  float ESScale = 0;
  float ESExpDenom = 0;
};

inline constexpr int32_t kPortaCurveLast = 10000;

void SetUpMIDINoteHz();
void SetUpOscTypeTable();
void SetUpPortaCurve();
void SetUpVolCurve();

float GetMIDINoteHz(int32_t MIDINoteNum);
std::string GetMIDINoteName(int32_t MIDINoteNum);

// Log slide: fast first, then flattening; maps 0 to 0 and 1 to 1.
void LSPrepare(float UsingScale);
float LSCalc(float Val0To1);
float LSCalcOnce(float UsingScale, float Val0To1);
// Exponential slide: slow first for a positive steepness, fast first for a negative one.
void ESPrepare(float UsingScale);
float ESCalc(float Val0To1);
float ESCalcOnce(float UsingScale, float Val0To1);

// Linear mapping of x from one range onto another, not clamped.
float MapRange(float inMin, float inMax, float outMin, float outMax, float x);
// The same through the log slide of steepness UsingScale.
float MapRangeLS(float inMin, float inMax, float outMin, float outMax, float UsingScale, float x);
