#pragma once
// Control Change messages, the loop-marker controllers and the four channel setters they share
// with the rest of the engine.
#include <cstdint>

// One controller message (value 0..127; the dispatcher drops larger values).
void ProcessControlChange(uint8_t ch, uint8_t cc, uint8_t value);

// Volume 0..127; applies only when UsingMO equals the channel's volume override, else kept pending.
void SetMIDIChanVol(uint8_t ch, uint8_t value, bool UsingMO);
// Expression 0..127; the same override rule against the expression override.
void SetMIDIChanExpression(uint8_t ch, uint8_t value, bool UsingMO);
// Pan 0..127, or 255 for a random pan on every new note.
void SetMIDIChanPan(uint8_t ch, uint8_t value);
// Mono or poly mode; ends every note of the channel first.
void SetMIDIChanMono(uint8_t ch, bool Mono);

// Controller curve: x = msb / 64 (+ lsb / 128 while msb / 64 is below 2); e^((x - 1) * r).
float GetCCExpMult(float msb, float lsb, float r);
