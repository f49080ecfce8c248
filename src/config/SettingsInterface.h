#pragma once
// The settings interface of the main window: one setter per setting (with its log line where it has
// one) and the getters the other modules and the settings file use. Values are held in internal units;
// the callers convert from what the user sees.
#include <cstdint>
#include <string>

// ---- Boolean settings that log "<Name> -> True|False" on every call ----
void SetUsingRetroPerc(bool UsingNow);
void SetUsingGlitches(bool UsingNow);
void SetGUIMultiVolBar(bool UsingNow);
void SetGUIWaveformGroup(bool UsingNow);
void SetUsingBendExp(bool UsingNow);
void SetUsingLoopCG(bool UsingNow);
void SetUsingLoopCGQEL(bool UsingNow);
void SetUsingLoopSection(bool UsingNow);
void SetUsingLoopSectionLink(bool UsingNow);
void SetGUIMIDIChanAutoUnmute(bool UsingNow);
void SetGUIMIDIChanAutoMODisable(bool UsingNow);
void SetUsingDoEventsInDI(bool UsingNow);
void SetUsingCPULow(bool UsingNow);
void SetUsingMIDIOutSysEx(bool UsingNow);
void SetUsingMIDIInVelCurve(bool UsingNow);
// Stops the notes of every channel that stops receiving a remapped input, then stores and logs.
void SetUsingMIDIInMap(bool UsingNow);
// Reverb and chorus units bypassed or not, every channel's sends re-applied (when a sound system exists).
void SetUsingEffects(bool UsingNow);
// Every channel's filter re-applied (on) or bypassed (off) without touching the stored controllers.
void SetUsingMCLPF(bool UsingNow);

// ---- Boolean settings that only store ----
void SetGUIWaveformZC(bool UsingNow);
void SetUsingSCLCD(bool UsingNow);
void SetUsingMOOtherVisible(bool UsingNow);
void SetUsingACBendSensitivity(bool UsingNow);
void SetUsingACModDepth(bool UsingNow);
void SetUsingACModSpeed(bool UsingNow);
void SetUsingACAutoModAll(bool UsingNow);
void SetUsingACAttackTime(bool UsingNow);
void SetUsingACDecayTime(bool UsingNow);
void SetUsingACReleaseTime(bool UsingNow);
void SetUsingACPorta(bool UsingNow);

// ---- value settings ----
// Interval of the redraw timer "g" and the CPU warning's grace count.
void SetTmrGUIInterval(int32_t UsingInterval);
void SetMIDIChanReverbDefault(float UsingVal);          // 0..1
void SetMIDIChanChorusDefault(float UsingVal);          // 0..1
void SetMIDIChanModRangeDefault(float NumSemitones);    // stored in octaves; logged
void SetMIDIChanModCycleIncDefault(float UsingHz);      // stored as table steps per ms; logged
void SetMIDIChanBendRangeDefault(float NumSemitones);   // stored in octaves; negative inverts the bend
// Input channel -> target channel (both 0..15); stops the old target's notes while the map is in use.
void SetMIDIInMapTarget(uint8_t UsingInputChan, uint8_t UsingTargetChan);
void SetPCSpkMinNote(uint8_t CurMIDINote);
void SetPCSpkMinEnv(float UsingVal);
void SetPCSpkVolUse(bool NewInstEnv, bool NewChanExp, bool NewChanVol);
void SetPCSpkDurFullCycle(float NewmS);
void SetPCSpkDurMinmS(float NewmS);
void SetPCSpkDurMinWaveCycles(float NewCycles);
void SetMIDIInVelCurve(uint8_t UsingIndex, uint8_t UsingVal);
void SetStereoWidth(float UsingVal);
void SetOGGQuality(int32_t UsingQuality);
// Stores translator mode and reloads the current language without the instruments.
void SetTranslatorMode(bool UsingNow);
void SetArdDCMinSpeed(int16_t UsingIndex, float UsingSpeed);
void SetArdDCMaxSpeed(int16_t UsingIndex, float UsingSpeed);
void SetArdDCMinFreq(int16_t UsingIndex, float UsingFreq);
void SetArdDCMaxFreq(int16_t UsingIndex, float UsingFreq);
// The PC speaker on or off; refused (message 27, box unticked) without a working port driver.
void SetUsingPCSpk(bool UsingNow);

// ---- getters ----
float GetArdDCMinSpeed(int16_t UsingIndex);
float GetArdDCMaxSpeed(int16_t UsingIndex);
float GetArdDCMinFreq(int16_t UsingIndex);
float GetArdDCMaxFreq(int16_t UsingIndex);
float GetMIDIChanModRangeDefault();     // semitones
float GetMIDIChanModCycleIncDefault();  // Hz
float GetMIDIChanModCycleInc(uint8_t UsingMIDIChan);  // Hz of the channel's current modulation speed
uint8_t GetMIDIInMapTarget(uint8_t UsingInputChan);
int32_t GetLastOGGQuality();
bool GetTranslatorMode();
std::string GetLangNameCur();
bool GetGUIMIDIChanAutoUnmute();
bool GetGUIMIDIChanAutoMODisable();
bool GetScanWinMM();

// Number texts of the log lines: "0.0#####", "0.00" and the shortest form of up to 7 significant digits.
std::string FormatMin1Max6(double value);
std::string Format2Dec(double value);
std::string FormatShortest7(double value);
