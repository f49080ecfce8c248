#pragma once
// Instruments, channels and voices share of the hub: the 16 MIDI channel records, the voice arrays and
// the engine settings that the channel setters and the voice update read.

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/Instrument.h"

// Which displayed values of a channel changed since the display last took a snapshot.
struct MIDIChanChangedFlags {
  bool Enabled = false;
  bool ProgNum = false;
  bool Sustain = false;
  bool Vol = false;
  bool Expr = false;
  bool Aftertouch = false;
  bool Pan = false;
  bool ModWheel = false;
  bool Bend = false;
  bool BendRange = false;
  bool Porta = false;
  bool Reverb = false;
  bool Chorus = false;
  bool Cutoff = false;
  bool Resonance = false;
  bool Attack = false;
  bool Decay = false;
  bool Release = false;
  bool VibDepth = false;
  bool VibRate = false;
  bool VibDelay = false;
};

// One MIDI channel: controller values as received, the values derived from them, pending values of
// manually overridden parameters and the channel's instrument (working copy and the copy looked up).
struct MIDIChanState {
  std::array<bool, 128> NoteSustained{};    // note-off deferred by the sustain pedal
  std::array<int32_t, 128> NoteSC{};        // voice playing the note, 999 = none
  std::array<float, 128> NoteAftertouch{};  // polyphonic key pressure / 127 (stored only)
  float BendPos = 0;                        // -1..1
  float BendMult = 1;                       // 2^(bend in octaves)
  float BendRange = 0;                      // octaves
  uint8_t ModWheel = 0;
  float ModWheel01 = 0;
  float ModRange = 0;                       // octaves
  uint8_t GSModPitchDepth = 10;
  uint8_t GSModAmpDepth = 0;
  uint8_t VibDepthCC = 64;
  float LFOValue = 0;                       // -0.5..0.5
  float LFOSpeed = 0;                       // wave-table steps per ms
  float LFOPhase = 0;                       // 0..10000
  uint8_t VibRateCC = 64;
  uint8_t VibDelayCC = 64;
  uint8_t AttackCC = 64;
  uint8_t DecayCC = 64;
  uint8_t ReleaseCC = 64;
  float Vol = 1;
  float Vol01 = 1;
  uint8_t VolPending = 127;
  float Pan = 0;
  bool PanRandom = false;
  float Aftertouch = 0;
  float Expr = 1;
  float Expr01 = 1;
  uint8_t ExprPending = 127;
  float Reverb = 0;
  float ReverbPending = 0;
  float Chorus = 0;
  float ChorusPending = 0;
  uint8_t ParamLSB = 127;
  uint8_t ParamMSB = 127;
  bool ParamIsRPN = false;
  uint8_t DataMSB = 0;
  uint8_t DataLSB = 0;
  uint8_t BankMSB = 0;
  uint8_t BankLSB = 0;
  uint8_t BankMSBPending = 0;
  uint8_t BankLSBPending = 0;
  bool Enabled = true;                      // not muted
  bool FreqDirty = false;
  bool PanDirty = false;
  uint8_t NotesOn = 0;
  bool IsPerc = false;
  bool IsPercPending = false;
  bool IsPercDefault = false;
  uint8_t CutoffCC = 64;
  uint8_t CutoffLSB = 0;
  float Resonance = 0;
  float PortaRate = 250;
  bool PortaOn = false;
  bool PortaOnce = false;
  float PortaFromHz = 0;
  bool Sustain = false;
  bool Mono = false;
  uint8_t ProgNum = 0;
  uint8_t ProgNumPending = 0;
  MIDIInstrument Inst{};
  MIDIInstrument InstOrig{};
  bool MOVol = false;
  bool MOExpr = false;
  bool MOInst = false;
  bool MOReverb = false;
  bool MOChorus = false;
  MIDIChanChangedFlags Changed{};
  MIDIChanChangedFlags Redraw{};

  MIDIChanState() { NoteSC.fill(999); }
};

// The voices ("sound channels"): parallel arrays indexed 0..MaxOscIndex, sized by ReDimSCArrays.
struct SCState {
  std::vector<float> OscRate;          // oscillator rate parameter: wave factor x Hz
  std::vector<float> FreqMult;         // channel playback frequency per Hz of sounding frequency
  std::vector<int32_t> FMODOscID;      // oscillator unit handle (0 none)
  std::vector<int32_t> FMODChanID;     // mixer channel playing the oscillator
  std::vector<int32_t> FMODFiltHighID; // the voice's high-pass unit
  std::vector<int32_t> FMODFiltLowID;  // the voice's own low-pass unit, 0 none
  std::vector<int64_t> NoteOnTime;     // clock at note start, seconds x 10000
  std::vector<uint8_t> SoundNote;
  std::vector<uint8_t> MIDINote;
  std::vector<float> BendMult;
  std::vector<float> Detune;
  std::vector<float> FreqHz;
  std::vector<uint8_t> FiltKeyTrack;   // bool (vector<bool> is not indexable by reference)
  std::vector<float> FiltCutoffBase;
  std::vector<uint8_t> Held;           // bool
  std::vector<uint8_t> Chan;
  std::vector<float> Level;            // envelope level; silent below 0.003
  std::vector<uint8_t> InAttack;       // bool
  std::vector<uint8_t> InDecay;        // bool
  std::vector<uint8_t> Releasing;      // bool
  std::vector<float> PortaFromHz;
  std::vector<float> PortaDist;
  std::vector<float> PortaOffset;
  std::vector<uint8_t> Gliding;        // bool
  std::vector<float> PortaCountdown;
  std::vector<float> AutoModRamp;
  std::vector<MIDIInstrument> Inst;
  std::vector<float> VelVol;
  std::vector<uint8_t> RetroPercNote;  // drum of a built-in percussion voice; 255 = tone voice
  std::vector<uint8_t> IsRetroPerc;    // bool
};

// True when the flags of the eight voices from `v` on are all clear: the per-millisecond passes skip
// idle voices eight at a time.
inline bool EightVoicesClear(const std::vector<uint8_t>& flags, size_t v) {
  const std::span<const uint8_t> eight = std::span<const uint8_t>(flags).subspan(v, 8);
  uint64_t word = 0;
  std::memcpy(&word, eight.data(), sizeof(word));
  return word == 0;
}

struct SynthState {
  std::array<MIDIChanState, 16> MIDIChan{};
  SCState SC;                                  // the voices: Hub().SC.Level[v], ...

  int32_t MaxNumOscs = 24;                     // number of voices, 1..256
  int32_t MaxOscIndex = 23;                    // MaxNumOscs - 1
  int32_t LastSC = 0;                          // round-robin position of voice allocation
  int32_t SysMode = 0;                         // 0 GS (also after a GM reset), 1 XG
  std::array<bool, 128> PercRxNoteOff{};       // per drum note: a note off ends a built-in drum
  std::array<bool, 16> MIDIChanInstRedraw{};   // channel's instrument name must be redrawn

  // Detune range of new voices (octaves) and stereo width (0..1).
  float FreqOffsetMax = 0;
  float FreqOffsetHalf = 0;
  float StereoWidth = 1;

  // Channel defaults taken by the MIDI reset.
  float MIDIChanBendRangeDefault = 2.0f / 12.0f;  // octaves
  float MIDIChanModRangeDefault = 1.0f / 12.0f;   // octaves
  float MIDIChanModCycleIncDefault = 60;          // wave-table steps per ms (6 Hz)
  float MIDIChanReverbDefault = 32.0f / 127.0f;
  float MIDIChanChorusDefault = 0;

  // Settings that let MIDI change a parameter, and the engine switches.
  bool UsingACBendSensitivity = true;
  bool UsingACModDepth = true;
  bool UsingACModSpeed = true;
  bool UsingACAutoModAll = true;
  bool UsingACAttackTime = true;
  bool UsingACDecayTime = true;
  bool UsingACReleaseTime = true;
  bool UsingBendExp = false;
  bool UsingEffects = true;
  bool UsingMCLPF = true;
  bool UsingGlitches = false;
  bool UsingRetroPerc = false;
  bool UsingMOOtherVisible = false;
};
