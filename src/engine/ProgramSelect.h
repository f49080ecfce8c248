#pragma once
// Program, bank and percussion selection of a channel (override-aware: see UsingMO in SynthState.h).
#include <cstdint>

void SetMIDIChanProgNum(uint8_t UsingMIDIChan, uint8_t UsingProgNum, bool UsingMO);
void SetMIDIChanBank(uint8_t UsingMIDIChan, uint8_t MSB, uint8_t LSB, bool UsingMO);  // 255 = keep byte
void SetMIDIChanIsPerc(uint8_t UsingMIDIChan, bool IsPerc, bool SetDefault, bool UsingMO);
void SortMIDIChanPercFromBank(uint8_t UsingMIDIChan);
bool GetMOInst(uint8_t UsingMIDIChan);
uint8_t GetMIDIChanProgNum(uint8_t UsingMIDIChan);
void SetSysMode(int32_t Mode);
