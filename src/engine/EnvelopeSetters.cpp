#include "engine/EnvelopeSetters.h"

#include <algorithm>
#include <cmath>

#include "engine/SynthMixer.h"
#include "engine/SynthTables.h"
#include "engine/SynthText.h"
#include "hub/MainForm.h"

namespace {
float f(float s, float x) { return ESCalcOnceF(s, x); }
float fv(int32_t v) { return static_cast<float>(v); }

// Rounds to the nearest whole number, halves to even (the default rounding mode).
int32_t RoundEven(float x) { return static_cast<int32_t>(std::nearbyint(x)); }

uint8_t RoundToByte(float x) {
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<uint8_t>(std::nearbyint(x));
}

void InstantAttack(MIDIInstrument& inst) {
  inst.AttackIsLin = true;
  inst.AttackSpeed = 1.0f;
  inst.AttackStart = 1.0f;
}

// The common steps of the three time setters: describe the value (before the gate) or mark the
// display; then store it when MIDI may change it, else note the refusal. True when stored.
bool TakeTimeValue(const char* label, uint8_t value, bool& changedFlag, bool allowed, uint8_t& stored) {
  MainForm& h = Hub();
  if (h.UsingSDIMM)
    h.MIDIMsgDetail += std::string(label) + CCOffsetText(value);
  else if (h.UsingSDISC)
    changedFlag = true;
  if (value == 64 || allowed) {
    stored = value;
    return true;
  }
  if (h.UsingSDIMM) h.MIDIMsgDetail += " (Ignored; config)";
  return false;
}
}  // namespace

float Lerp(float A, float B, float T) { return A + (B - A) * T; }

float InterpClamped(float A, float B, float InMin, float InMax, float X) {
  if (X > InMax) return B;
  return Lerp(A, B, (X - InMin) / (InMax - InMin));
}

void SetMIDIChanAttackTime(uint8_t ch, uint8_t Value, int32_t UsingSysMode) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (TakeTimeValue("Set attack time to  ", Value, c.Changed.Attack, h.UsingACAttackTime, c.AttackCC))
    SortMIDIChanAttackTime(ch, UsingSysMode);
}

void SetMIDIChanDecayTime(uint8_t ch, uint8_t Value) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (TakeTimeValue("Set decay time to   ", Value, c.Changed.Decay, h.UsingACDecayTime, c.DecayCC))
    SortMIDIChanDecayTime(ch);
}

void SetMIDIChanReleaseTime(uint8_t ch, uint8_t Value, int32_t UsingSysMode) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (TakeTimeValue("Set release time to ", Value, c.Changed.Release, h.UsingACReleaseTime, c.ReleaseCC))
    SortMIDIChanReleaseTime(ch, UsingSysMode);
}

void SortMIDIChanAttackTime(uint8_t ch, int32_t UsingSysMode) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  MIDIInstrument& inst = c.Inst;
  const MIDIInstrument& orig = c.InstOrig;
  int32_t v = c.AttackCC;
  if (UsingSysMode == 1) {
    const float d = fv(c.AttackCC - 64);
    v = c.AttackCC >= 64 ? RoundEven(d / 1.6f + 64.0f) : RoundEven(d * 1.1f + 64.0f);
  }
  float A0 = orig.AttackSpeed;
  const bool startsAtOnce = orig.AttackStart >= 1.0f || (orig.AttackIsLin && A0 >= 0.2f);
  if (startsAtOnce) {
    if (v < 64) {
      InstantAttack(inst);
      return;
    }
    if (v == 64) {
      inst.AttackIsLin = orig.AttackIsLin;
      inst.AttackSpeed = orig.AttackSpeed;
      inst.AttackStart = orig.AttackStart;
      return;
    }
    // Slower than the instrument: a linear rise from 0.
    inst.AttackIsLin = true;
    inst.AttackStart = 0.0f;
    A0 = 0.062f;
  } else {
    inst.AttackIsLin = orig.AttackIsLin;
    inst.AttackStart = orig.AttackStart;
    if (v == 0) {
      InstantAttack(inst);
      return;
    }
    if (v == 64) {
      inst.AttackSpeed = A0;
      return;
    }
  }
  if (v < 64) {
    if (inst.AttackIsLin)
      inst.AttackSpeed = std::min(A0 + A0 * 1000.0f * f(7.0f, fv(64 - v) / 64.0f), 1.0f);
    else
      inst.AttackSpeed = A0 * (1.0f + f(7.1f, fv(63 - v) / 64.0f) * (1.0f - orig.AttackStart));
    return;
  }
  if (inst.AttackIsLin) {
    inst.AttackSpeed = std::min(f(10.5f, fv(127 - v) / 64.0f) * A0 + 0.0002f, 1.0f);
  } else if (A0 <= 1.0007f) {
    inst.AttackSpeed = A0;
  } else {
    const float t = (A0 - 1.0f) * f(10.0f, 0.46f + 0.54f * fv(128 - v) / 64.0f) + 1.0f;
    const float s = InterpClamped(A0, t, 64.0f, 68.0f, fv(v));
    inst.AttackSpeed = std::max(s, 1.0007f);
  }
}

void SortMIDIChanDecayTime(uint8_t ch) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  MIDIInstrument& inst = c.Inst;
  const MIDIInstrument& orig = c.InstOrig;
  const float SL = orig.SustainLevel;
  if (SL >= 1.0f) return;  // no decay phase
  const int32_t v = c.DecayCC;
  const float D0 = orig.DecaySpeed;
  if (v == 64) {
    inst.DecayStyle = orig.DecayStyle;
    inst.DecaySpeed = D0;
    return;
  }
  const uint8_t style = inst.DecayStyle;
  if (v < 64) {
    if (style == 1) {
      if (D0 < 0.008f) {
        float s = std::min(D0 + D0 * 1000.0f * f(7.0f, fv(64 - v) / 64.0f), 0.01f);
        if (SL <= 0.003f) s = std::min(s, 0.008f);
        inst.DecaySpeed = s;
      } else {
        inst.DecaySpeed = D0;
      }
    } else if (style == 0) {
      const float s = D0 / (1.0f + f(11.6f, fv(63 - v) / 64.0f));
      inst.DecaySpeed = std::max(s, SL <= 0.003f ? 0.9775f : 0.97f);
    } else if (style == 2) {
      const float s = 1.0f - (1.0f - D0) / (1.0f + f(7.2f, fv(63 - v) / 64.0f));
      inst.DecaySpeed = std::min(s, SL <= 0.0f ? 0.0225f : 0.03f);
    }
    return;
  }
  const int32_t w = std::min(v, 110);
  if (style == 1) {
    if (SL <= 0.003f && D0 >= 0.01f)
      inst.DecaySpeed = D0;
    else
      inst.DecaySpeed = std::max(f(10.5f, fv(128 - w) / 64.0f) * D0, 0.0002f);
  } else if (style == 0) {
    if ((SL <= 0.003f && D0 <= 0.98f) || D0 <= 0.0f) {  // no rescaling that would divide by 0
      inst.DecaySpeed = D0;
    } else {
      const float g = 1.0f / D0;
      const float t = (g - 1.0f) * f(10.0f, 0.46f + 0.54f * fv(128 - w) / 64.0f) + 1.0f;
      const float s = InterpClamped(g, t, 64.0f, 68.0f, fv(w));
      inst.DecaySpeed = s != 0.0f ? std::min(1.0f / s, 0.99975f) : D0;
    }
  } else if (style == 2) {
    if ((SL <= 0.003f && D0 >= 0.02f) || D0 >= 1.0f) {  // no rescaling that would divide by 0
      inst.DecaySpeed = D0;
    } else {
      const float g = 1.0f / (1.0f - D0);
      const float t = (g - 1.0f) * f(10.0f, 0.64f + 0.36f * fv(128 - w) / 64.0f) + 1.0f;
      const float s = InterpClamped(g, t, 64.0f, 68.0f, fv(w));
      inst.DecaySpeed = s != 0.0f ? std::max(1.0f - 1.0f / s, 0.00025f) : D0;
    }
  }
}

void SortMIDIChanReleaseTime(uint8_t ch, int32_t UsingSysMode) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  MIDIInstrument& inst = c.Inst;
  const MIDIInstrument& orig = c.InstOrig;
  float R0 = orig.ReleaseSpeed;
  const bool linOrig = orig.ReleaseIsLin;
  const bool quick = (linOrig && R0 >= 0.1f) || (!linOrig && R0 <= 0.93f);
  int32_t v = c.ReleaseCC;
  if (UsingSysMode == 1 && !quick) v = RoundEven(fv(c.ReleaseCC - 64) / 1.65f) + 64;
  if (!quick) {
    inst.ReleaseIsLin = linOrig;
  } else if (v < 64) {
    v = 0;
  } else if (v > 64) {
    R0 = 0.95f;
    inst.ReleaseIsLin = false;
  }
  if (v == 0) {
    if (linOrig && orig.ReleaseSpeed == 1.0f) {
      inst.ReleaseIsLin = true;
      inst.ReleaseSpeed = 1.0f;
    } else {
      inst.ReleaseIsLin = false;
      inst.ReleaseSpeed = 0.7f;
    }
    return;
  }
  if (v == 64) {
    inst.ReleaseSpeed = R0;
    inst.ReleaseIsLin = linOrig;
    return;
  }
  if (v < 64) {
    if (inst.ReleaseIsLin)
      inst.ReleaseSpeed = std::min(R0 + R0 * 1000.0f * f(7.0f, fv(64 - v) / 64.0f), 1.0f);
    else
      inst.ReleaseSpeed = std::max(R0 / (1.0f + f(11.6f, fv(63 - v) / 64.0f)), 0.7f);
    return;
  }
  const int32_t w = std::min(v, 110);
  if (inst.ReleaseIsLin) {
    inst.ReleaseSpeed = std::min(f(9.5f, fv(128 - w) / 64.0f) * R0 + 0.0002f, 1.0f);
  } else if (R0 > 0.0f) {
    const float g = 1.0f / R0;
    const float t = (g - 1.0f) * f(10.0f, 0.49f + 0.51f * fv(128 - w) / 64.0f) + 1.0f;
    const float s = InterpClamped(g, t, 64.0f, 68.0f, fv(w));
    inst.ReleaseSpeed = s != 0.0f ? std::min(1.0f / s, 0.99935f) : R0;
  }
}

void SetMIDIChanFilterCutoff(uint8_t ch, float Value, float Low, bool Store) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (Store) {
    c.CutoffCC = RoundToByte(Value);
    c.CutoffLSB = RoundToByte(Low);
    c.Changed.Cutoff = true;
  }
  SynthMixerOps& mx = SynthMixer();
  if (Value >= 64.0f) {
    if (h.UsingMCLPF) mx.DSPSetBypass(GraphLPF(ch), true);
    if (Store && h.UsingSDIMM) h.MIDIMsgDetail += "Disable filter";
    return;
  }
  const float hz = f(4.0f, (Value + Low / 127.0f) / 64.0f) * 15700.0f + 300.0f;
  if (h.UsingMCLPF) {
    mx.DSPSetParameter(GraphLPF(ch), 0, hz);
    mx.DSPSetBypass(GraphLPF(ch), false);
  }
  if (Store && h.UsingSDIMM)
    h.MIDIMsgDetail += "Set filter cutoff frequency to " + std::to_string(RoundEven(hz)) + " Hz";
}

void SetMIDIChanFilterRes(uint8_t ch, float Value, float Low) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (Value < 127.0f) Value += Low / 127.0f;
  c.Changed.Resonance = true;
  c.Resonance = Value / 127.0f;
  SynthMixer().DSPSetParameter(GraphLPF(ch), 1, c.Resonance * 2.0f + 0.5f);
  if (h.UsingSDIMM) {
    const int32_t whole = static_cast<int32_t>(std::clamp(Value, 0.0f, 127.0f));
    h.MIDIMsgDetail += "Set filter resonance to " + ValPctText(whole);
  }
}
