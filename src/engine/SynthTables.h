#pragma once
// The engine's view of the note, gain, glide and modulation tables and the exponential slide, read
// where the tables live. Indices are bytes or clamped here, so a bad data byte never reads past a table.
#include <array>
#include <cstdint>

float NoteHz(uint8_t note);          // MIDINoteHz; notes above 127 read note 127
// NoteHz read from the table itself, for a pass that already holds the hub.
inline float NoteHzIn(const std::array<float, 128>& noteHz, uint8_t note) { return noteHz[note > 127 ? 127 : note]; }
float VolCurveAt(uint8_t value);     // VolCurve; values above 127 read 127
float PortaCurveAt(int32_t index);   // PortaCurve, index clamped to 0..10000
float SinLookupAt(int32_t index);    // SinLookup, index clamped to 0..9999
float OscTypeFor(int32_t wave);      // OscTypeTable; waves outside 0..5 read 0
float ESCalcOnceF(float scale, float value);
const char* NoteNameLog(uint8_t note);

int64_t SynthClock();  // LastUpdateTime: clock of the current update, seconds x 10000
