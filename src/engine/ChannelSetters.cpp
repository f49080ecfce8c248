#include "engine/ChannelSetters.h"

#include <algorithm>
#include <cmath>

#include "config/SettingsInterface.h"
#include "engine/Controllers.h"
#include "engine/SynthMixer.h"
#include "engine/SynthTables.h"
#include "engine/SynthText.h"
#include "hub/MainForm.h"
#include "ui/main/OverrideOther.h"

namespace {
constexpr float Ln4 = 1.3862944f;
constexpr float Ln3 = 1.0986123f;

// A refused controller value is only described.
void NoteIgnored(const char* label) {
  MainForm& h = Hub();
  if (h.UsingSDIMM) h.MIDIMsgDetail += std::string(label) + " (Ignored; config)";
}

// An accepted value is described while the message view is on, else marked for the channel window.
void NoteAccepted(const std::string& text, bool& changedFlag) {
  MainForm& h = Hub();
  if (h.UsingSDIMM)
    h.MIDIMsgDetail += text;
  else if (h.UsingSDISC)
    changedFlag = true;
}
}  // namespace

void SetMIDIChanModSpeed(uint8_t ch, uint8_t High, uint8_t Low) {
  MainForm& h = Hub();
  if (!((High == 64 && Low == 0) || h.UsingACModSpeed)) {
    NoteIgnored("Set mod speed");
    return;
  }
  MIDIChanState& c = h.MIDIChan[ch];
  c.VibRateCC = High;
  const float r = High >= 64 ? Ln3 : Ln4;
  c.LFOSpeed = GetCCExpMult(High, Low, r) * h.MIDIChanModCycleIncDefault;
  if (h.UsingSDIMM)
    h.MIDIMsgDetail += "Set mod speed to " + Format2Dec(GetMIDIChanModCycleInc(ch)) + " Hz";
  else if (h.UsingSDISC)
    c.Changed.VibRate = true;
  SortSCInstFromMIDIChan(ch);
}

void SetMIDIChanModRange(uint8_t ch, uint8_t High, uint8_t Low) {
  MainForm& h = Hub();
  if (!((High == 64 && Low == 0) || h.UsingACModDepth)) {
    NoteIgnored("Set mod range");
    return;
  }
  MIDIChanState& c = h.MIDIChan[ch];
  c.ModRange = GetCCExpMult(High, Low, Ln4) * h.MIDIChanModRangeDefault;
  SortMIDIChanModRange(ch);
  if (h.UsingSDIMM)
    h.MIDIMsgDetail += "Set mod range to " + Format2Dec(c.Inst.ModFreqRange * 12.0f) + " semitones";
  SortSCInstFromMIDIChan(ch);
}

void SetMIDIChanAutoModRange(uint8_t ch, uint8_t Value) {
  MainForm& h = Hub();
  if (!(Value == 64 || h.UsingACAutoModAll)) {
    NoteIgnored("Set AUTO MOD range");
    return;
  }
  MIDIChanState& c = h.MIDIChan[ch];
  c.VibDepthCC = Value;
  SortMIDIChanAutoModRange(ch);
  NoteAccepted("Set AUTO MOD range to " + Format2Dec(c.Inst.ModAutoRange * 12.0f) + " semitones", c.Changed.VibDepth);
  SortSCInstFromMIDIChan(ch);
}

void SetMIDIChanAutoModDelay(uint8_t ch, uint8_t Value) {
  MainForm& h = Hub();
  if (!(Value == 64 || h.UsingACAutoModAll)) {
    NoteIgnored("Set AUTO MOD delay");
    return;
  }
  MIDIChanState& c = h.MIDIChan[ch];
  c.VibDelayCC = Value;
  SortMIDIChanAutoModDelay(ch);
  NoteAccepted("Set AUTO MOD delay to " + Format2Dec(std::max(c.Inst.ModAutoDelay, 0.0f)) + " seconds",
               c.Changed.VibDelay);
}

void SetMIDIChanGSPitchDepth(uint8_t ch, uint8_t Value) {
  Hub().MIDIChan[ch].GSModPitchDepth = Value;
  SortMIDIChanGSPitchDepth(ch);
  SortSCInstFromMIDIChan(ch);
}

void SetMIDIChanGSAmpDepth(uint8_t ch, uint8_t Value) {
  Hub().MIDIChan[ch].GSModAmpDepth = Value;
  SortMIDIChanGSAmpDepth(ch);
  SortSCInstFromMIDIChan(ch);
}

void SetMIDIChanBendRange(uint8_t ch, float Octaves) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (Octaves == h.MIDIChanBendRangeDefault || h.UsingACBendSensitivity) {
    c.BendRange = Octaves;
    c.Changed.BendRange = true;
    if (h.UsingSDIMM) h.MIDIMsgDetail += "Set bend range to " + Format2Dec(Octaves * 12.0f) + " semitones";
  } else {
    NoteIgnored("Set bend range");
  }
  SortMIDIChanBend(ch);
}

void SetMIDIChanMod(uint8_t ch, uint8_t Value) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  c.ModWheel = Value;
  c.ModWheel01 = static_cast<float>(Value) / 127.0f;
  c.Changed.ModWheel = true;
}

void SortMIDIChanModRange(uint8_t ch) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  c.Inst.ModFreqRange = c.Inst.ModToFreq * c.ModRange;
}

void SortMIDIChanGSPitchDepth(uint8_t ch) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  const uint8_t d = c.GSModPitchDepth;
  if (d > 10)
    c.Inst.ModToFreq = static_cast<float>(d - 10) / 10.0f + c.InstOrig.ModToFreq;
  else if (d == 10)
    c.Inst.ModToFreq = c.InstOrig.ModToFreq;
  else
    c.Inst.ModToFreq = static_cast<float>(d) / 10.0f * c.InstOrig.ModToFreq;
  SortMIDIChanModRange(ch);
}

void SortMIDIChanGSAmpDepth(uint8_t ch) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  const uint8_t a = c.GSModAmpDepth;
  if (a == 0)
    c.Inst.ModToVol = c.InstOrig.ModToVol;
  else
    c.Inst.ModToVol = c.InstOrig.ModToVol + static_cast<float>(a) / 127.0f * (2.0f - c.InstOrig.ModToVol);
}

void SortMIDIChanAutoModRange(uint8_t ch) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  const uint8_t v = c.VibDepthCC;
  const float D = h.MIDIChanModRangeDefault;
  const float A = c.Inst.ModAutoDepth;
  float x;
  if (v < 64)
    x = D * A * static_cast<float>(v) / 64.0f;
  else if (v == 64)
    x = D * A;
  else
    x = (GetCCExpMult(v, 0, Ln4) - 1.0f + A) * D;
  c.Inst.ModAutoRange = x * c.Inst.ModToFreq;
}

void SortMIDIChanAutoModDelay(uint8_t ch) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  const uint8_t v = c.VibDelayCC;
  const float T = c.InstOrig.ModAutoDelay;
  float d;
  if (v > 64)
    d = static_cast<float>(v - 64) * 0.03968254f + T;  // +2.5 s at 127
  else if (v == 64)
    d = T;
  else
    d = ESCalcOnceF(2.0f, static_cast<float>(v) / 64.0f) * T;
  c.Inst.ModAutoDelay = d;
  c.Inst.ModAutoDelayTime = d * 2.0f;  // the automatic modulation fades in between the two
}

void SortMIDIChanBend(uint8_t ch) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  float a = c.BendRange * c.BendPos;
  if (h.UsingBendExp) {
    constexpr float Semitone = 1.0f / 12.0f;
    if (a > 0 && a < Semitone)
      a = ESCalcOnceF(3.0f, 12.0f * a) / 12.0f;
    else if (a > -Semitone && a <= 0)
      a = -ESCalcOnceF(3.0f, -12.0f * a) / 12.0f;
  }
  c.BendMult = static_cast<float>(std::exp2(static_cast<double>(a)));
  c.FreqDirty = true;
  if (h.UsingSDISC) c.Changed.Bend = true;
}

void SortSCInstFromMIDIChan(uint8_t ch) {
  MainForm& h = Hub();
  const MIDIInstrument& inst = h.MIDIChan[ch].Inst;
  SCState& sc = h.SC;
  const int32_t n = static_cast<int32_t>(sc.Chan.size());
  // Voices playing a percussion map's tone instrument have another BankKey and keep theirs.
  for (int32_t v = 0; v < n; ++v)
    if (sc.Chan[v] == ch && sc.Inst[v].BankKey == inst.BankKey) sc.Inst[v] = inst;
}

void SetMIDIChanReverb(uint8_t ch, float UsingVal, bool UpdateEffectsNow, bool UsingMO) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (UsingMO != c.MOReverb) {
    c.ReverbPending = UsingVal;
    return;
  }
  c.Changed.Reverb = true;
  c.Reverb = UsingVal;
  if (UpdateEffectsNow) SortMIDIChanEffectMix(ch, false, false);
  if (h.UsingMOOtherVisible) UpdateUCSReverb(ch, UsingVal, c.MOReverb);
}

void SetMIDIChanChorus(uint8_t ch, float UsingVal, bool UpdateEffectsNow, bool UsingMO) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (UsingMO != c.MOChorus) {
    c.ChorusPending = UsingVal;
    return;
  }
  c.Changed.Chorus = true;
  c.Chorus = UsingVal;
  if (UpdateEffectsNow) SortMIDIChanEffectMix(ch, false, false);
  if (h.UsingMOOtherVisible) UpdateUCSChorus(ch, UsingVal, c.MOChorus);
}

void SortMIDIChanEffectMix(uint8_t ch, bool Force, bool Zero) {
  MainForm& h = Hub();
  if (!h.UsingEffects && !Force) return;
  const float r = Zero ? 0.0f : h.MIDIChan[ch].Reverb;
  const float c = Zero ? 0.0f : h.MIDIChan[ch].Chorus;
  SynthMixerOps& mx = SynthMixer();
  mx.DSPSetInputMix(GraphReverb(), ch, r * 0.5f);
  mx.DSPSetInputMix(GraphChorus(), ch, ESCalcOnceF(0.25f, c) * 0.85f);
  mx.DSPSetInputMix(GraphDry(), ch, std::min(1.0f, 1.0f - c / 1.28f + std::max(r - c * 0.5f, 0.0f)));
}

void SortFMODChanGroupSecond(uint8_t ch) {
  const MIDIChanState& c = Hub().MIDIChan[ch];
  float level = c.Vol;
  if (!c.IsPerc && c.Inst.DistUsing) level = (1.0f - c.Inst.DistLevel * 0.92f) * c.Vol * c.Inst.DistAfterVol;
  SynthMixer().DSPSetOutputMix(GraphDIST(ch), level);
}

void SetFMODChanFreqOffsetMax(float UsingSemitones) {
  MainForm& h = Hub();
  h.FreqOffsetMax = UsingSemitones / 12.0f;
  h.FreqOffsetHalf = h.FreqOffsetMax / 2.0f;
}

void SetSCPan(int32_t sc, float UsingPan) {
  MainForm& h = Hub();
  SynthMixer().ChannelSetPan(h.SC.FMODChanID[sc], h.StereoWidth * UsingPan);
}

void SortSCPanAll() {
  MainForm& h = Hub();
  bool anyDirty = false;  // most passes move no pan: the voices are then not looked at
  for (const MIDIChanState& c : h.MIDIChan) anyDirty = anyDirty || c.PanDirty;
  if (!anyDirty) return;
  const int32_t n = static_cast<int32_t>(h.SC.Held.size());
  for (int32_t v = 0; v < n; ++v) {
    if (!h.SC.Held[v]) continue;
    const MIDIChanState& c = h.MIDIChan[h.SC.Chan[v] & 15];
    if (c.PanDirty) SetSCPan(v, c.Pan);
  }
  for (MIDIChanState& c : h.MIDIChan) c.PanDirty = false;
}
