#pragma once
// The modulation wave table: one cycle of 10000 points between -0.5 and +0.5 that every vibrato and
// tremolo follows, built from shape #1 optionally mixed with shape #2 shifted along the cycle.
#include <cstdint>
#include <vector>

// Shapes as the "Mod shape" settings number them.
enum MWSShape : int32_t {
  MWSSine = 0,
  MWSSquare = 1,
  MWSTriangleUp = 2,
  MWSTriangleDown = 3,
  MWSSawtooth = 4,
  MWSHalfSine = 5,
};

inline constexpr int32_t kSinLookupSize = 10000;

struct ModWaveState {
  std::vector<float> SinLookup = std::vector<float>(kSinLookupSize, 0.0f);
  int32_t MWS1Shape = MWSSine;
  int32_t MWS2Shape = MWSSine;
  int32_t MWS2OffsetX = 0;  // shift of shape #2 in table steps, 0..10000
  float MWS2Mix = 0;        // share of shape #2, 0..1
};

// Stores the four settings (the offset as a fraction of the cycle) and rebuilds the table.
void SetMWSAll(int32_t UsingMWS1Shape, int32_t UsingMWS2Shape, float UsingMWS2OffsetX, float UsingMWS2Mix);
// Rebuilds SinLookup from the stored settings.
void MWSRebuild();
// Fills a 10000-point table with one shape; a shape outside 0..5 leaves it untouched.
void MWSBuildShape(std::vector<float>& table, int32_t shape);
// out(i) = (1 - mix) * A(i) + mix * B(i + MWS2OffsetX), the index wrapping round the cycle.
void MWSMix(const std::vector<float>& A, const std::vector<float>& B, float mix, std::vector<float>& out);
// The table value at a position given as a fraction of the cycle (-1 and up; 1 reads point 0).
float GetSinLookupMult(float CyclePos01);
