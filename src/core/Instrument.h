#pragma once
// Instruments: the record every channel and voice copies, the table of loaded instrument files with
// their bank variations, and the lookup of the instrument for a program and bank.
#include <array>
#include <cstdint>
#include <string>

// One instrument, as read from an instrument file. The engine copies it into each channel (InstOrig and
// Inst) and each voice. Every field starts at 0 / False / empty, like a record never loaded.
struct MIDIInstrument {
  float AttackSpeed = 0.0f;       // attack rate per millisecond step
  float AttackStart = 0.0f;       // level at which the attack starts, 0 to 1
  bool AttackIsLin = false;
  float DecaySpeed = 0.0f;
  uint8_t DecayStyle = 0;         // 0 multiply towards 0, 1 linear, 2 multiply towards SustainLevel
  float SustainLevel = 0.0f;      // 0 to 1
  float SustainThreshold = 0.0f;  // derived: where the decay ends (SustainLevel + 0.003, or 0.003)
  float ReleaseSpeed = 0.0f;
  bool ReleaseIsLin = false;
  int32_t OscWave = 0;            // 0 Sine, 1 Square, 2 Tri Up, 3 Tri Dn, 4 Saw, 5 Noise
  float WaveFactor = 0.0f;        // derived: 2 for wave 1, 0.5 for wave 5, else 1
  bool LPUsing = false;
  float LPResonance = 0.0f;       // 0.5 to 8
  float LPFreqMin = 0.0f;
  float LPFreqRange = 0.0f;       // derived: lpfreqmax - LPFreqMin
  float LPFreqNote = 0.0f;
  bool LPEnvLink = false;         // always False without LPUsing
  float LPVelRatio = 0.0f;        // 0 to 1
  float LPVelCurve = 0.0f;        // 0 to 16
  bool DistUsing = false;         // derived: DistLevel > 0
  float DistLevel = 0.0f;         // 0 to 1
  float DistAfterVol = 0.0f;
  float VolBoost = 0.0f;          // file value x 0.08680555 (25/288)
  bool NoiseUsing = false;        // derived: NoiseBaseFreq > 0
  float NoiseBaseFreq = 0.0f;
  float ModToFreq = 0.0f;
  float ModToVol = 0.0f;          // file value x 2
  float ModAutoDepth = 0.0f;
  float ModAutoDelay = 0.0f;      // seconds
  float ModAutoDelayTime = 0.0f;  // set on the channel's copy, not by the loader
  uint8_t Program = 0;            // 0 to 127; 128 for default.txt
  uint8_t BankMSB = 0;
  uint8_t BankLSB = 0;
  int32_t BankKey = 0;            // Program * 65536 + BankMSB * 256 + BankLSB
  int32_t MenuItemID = 0;
  int32_t MenuHandle = 0;
  int32_t MenuPos = 0;
  float ModFreqRange = 0.0f;      // set on the channel's copy, not by the loader
  float ModAutoRange = 0.0f;      // set on the channel's copy, not by the loader
  std::string Name;               // display name, at most 64 characters
  int32_t NameLen = 0;            // meaningful characters of Name
  std::string Comment;            // status of the load, empty when normal; at most 64 characters
};

constexpr int MaxInstVariations = 16;   // the base file plus up to 15 bank variations
constexpr int DefaultInstProgram = 128; // entry of MIDIInsts that holds default.txt

// One program's instruments: Var[0] is the base file, Var[1..] the bank variations in load order.
struct MIDIInstVariations {
  std::array<MIDIInstrument, MaxInstVariations> Var{};
  int32_t NumVars = 0;
  int32_t MenuItemID = 0;
  int32_t MenuHandle = 0;
  int32_t MenuPos = 0;
};

// Loads default.txt, every program's base file and its bank variations, then the percussion maps, and
// gives playing channels their reloaded instruments.
void LoadMIDIInstruments();
// Loads one file into the next free record of program p (128 = default.txt). loadName is empty for a
// program's own file, else the target of a "load" line.
void LoadInstFile(const std::string& langPath, uint8_t p, uint8_t msb, uint8_t lsb,
                  const std::string& loadName);

// A copy of the record FindBankVariation chooses for program p (0..127) and the bank.
MIDIInstrument GetInstForBank(uint8_t p, uint8_t msb, uint8_t lsb);
// The same record without copying, for callers that only read it.
const MIDIInstrument& GetInstRefForBank(uint8_t p, uint8_t msb, uint8_t lsb);
// Index into MIDIInsts[p].Var: full bank match, else the best MSB match, else 0 (the base file).
uint8_t FindBankVariation(uint8_t p, uint8_t msb, uint8_t lsb);

std::string GetInstName(const MIDIInstrument& inst);
// "PPP" when both bank bytes are 0, else "PPP_MMM_LLL".
std::string GetInstFileBase(uint8_t p, uint8_t msb, uint8_t lsb);
std::string GetRecordInstFileBase(const MIDIInstrument& inst);
// Reads PPP, PPP_MMM or PPP_MMM_LLL; a part that is not a number keeps the value passed in.
void ParseInstSpec(const std::string& text, int32_t& p, int32_t& msb, int32_t& lsb);

// Safe values for the default record when default.txt is missing or breaks a rule: a wave of the
// list and no zero divisor in the envelope formulas.
const MIDIInstrument& BuiltInDefaultInstrument();

// Range checks on a loaded record (true when a rule failed; the record is then reset to default.txt's).
bool CheckInstParams(MIDIInstrument& inst, const std::string& fileName, bool ShowMessage);
void ReportInstParamError(MIDIInstrument& inst, const std::string& fileName, bool ShowMessage,
                          const std::string& valueText, const std::string& ruleText);
