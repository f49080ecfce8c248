#include "engine/PercVoices.h"

#include "engine/EnvelopeUpdate.h"
#include "engine/ModUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/SynthMixer.h"
#include "hub/MainForm.h"

namespace {
constexpr float K = 0.06944445f;  // 1 / 14.4: gain per unit of drum level

enum class StartFreq { FirstStep, Fixed, NoteFreq };
enum class Fall { Mul, Sub, Ride };       // Level x a, Level - a, Level / (Level / a + b)
enum class Gain { Level, RandomLevel, Rising };  // Level x k, r x Level x k, (a - Level) x k
enum class Pitch { None, Kick, Tom };

struct Drum {
  uint8_t note;
  int oscType;
  float start, startRetro;  // start Level (toms: from the velocity)
  float rate;               // oscillator rate R
  StartFreq freqMode;
  float freq;               // channel frequency FreqMult x freq at start (Fixed)
  float hpCutoff, hpRes;    // 0 = high-pass bypassed
  float lpCutoff, lpRes;    // 0 = no own low-pass
  Fall fall;
  float a, aRetro, b;
  Pitch pitch;
  float pitchTop;           // kicks: Hz at level 8
  Gain gain;
  float gainTop;
};

constexpr Drum Tom(uint8_t note, float rate) {
  return {note, 1, 0, 0, rate, StartFreq::FirstStep, 0, 0, 0, 11000, 1.0f, Fall::Mul, 0.983f, 0.983f, 0,
          Pitch::Tom, 0, Gain::Level, 0};
}
constexpr Drum Noise(uint8_t note, float start, float rate, StartFreq mode, float freq, float hpC, float hpR,
                     Fall fall, float a, float b = 0) {
  return {note, 5, start, start, rate, mode, freq, hpC, hpR, 0, 0, fall, a, a, b, Pitch::None, 0, Gain::Level, 0};
}

constexpr Drum Drums[] = {
    {35, 1, 8.0f, 6.5f, 300, StartFreq::FirstStep, 0, 0, 0, 400, 0.5f, Fall::Mul, 0.9824f, 0.965f, 0, Pitch::Kick,
     280, Gain::Level, 0},
    {36, 1, 8.0f, 6.5f, 380, StartFreq::FirstStep, 0, 0, 0, 400, 0.5f, Fall::Mul, 0.9735f, 0.958f, 0, Pitch::Kick,
     360, Gain::Level, 0},
    {38, 5, 3.6f, 4.6f, 490, StartFreq::Fixed, 150, 250, 3.0f, 0, 0, Fall::Mul, 0.99f, 0.99f, 0, Pitch::None, 0,
     Gain::Level, 0},
    {39, 5, 4.5f, 4.5f, 490, StartFreq::Fixed, 120, 1000, 3.0f, 0, 0, Fall::Sub, 0.048f, 0.048f, 0, Pitch::None, 0,
     Gain::RandomLevel, 0},
    {40, 5, 3.6f, 4.6f, 490, StartFreq::Fixed, 180, 390, 4.0f, 0, 0, Fall::Mul, 0.985f, 0.985f, 0, Pitch::None, 0,
     Gain::Level, 0},
    Tom(41, 250), Tom(43, 285), Tom(45, 330), Tom(47, 410), Tom(48, 500), Tom(50, 600),
    Noise(42, 2.7f, 245, StartFreq::NoteFreq, 0, 8000, 2.0f, Fall::Sub, 0.0765f),
    Noise(44, 2.7f, 245, StartFreq::NoteFreq, 0, 8000, 2.0f, Fall::Sub, 0.048f),
    Noise(46, 2.7f, 245, StartFreq::NoteFreq, 0, 8000, 2.0f, Fall::Sub, 0.00634f),
    Noise(49, 2.7f, 245, StartFreq::NoteFreq, 0, 0, 0, Fall::Mul, 0.9972f),
    Noise(57, 2.7f, 245, StartFreq::NoteFreq, 0, 0, 0, Fall::Mul, 0.9972f),
    Noise(51, 1.62f, 490, StartFreq::Fixed, 250, 3700, 2.1f, Fall::Ride, 120, 1.002f),
    Noise(59, 1.62f, 490, StartFreq::Fixed, 250, 4200, 2.0f, Fall::Ride, 120, 1.002f),
    Noise(53, 2.7f, 490, StartFreq::Fixed, 250, 1800, 4.0f, Fall::Ride, 90, 1.002f),
    {55, 5, 2.7f, 2.7f, 245, StartFreq::NoteFreq, 0, 1350, 5.0f, 10500, 1.5f, Fall::Ride, 150, 150, 1.0023f,
     Pitch::None, 0, Gain::Level, 0},
    {67, 3, 2.1f, 2.1f, 14000, StartFreq::Fixed, 2750, 0, 0, 0, 0, Fall::Mul, 0.94f, 0.94f, 0, Pitch::None, 0,
     Gain::Level, 0},
    {68, 3, 2.1f, 2.1f, 14000, StartFreq::Fixed, 2000, 0, 0, 0, 0, Fall::Mul, 0.94f, 0.94f, 0, Pitch::None, 0,
     Gain::Level, 0},
    {69, 5, 2.1f, 2.1f, 245, StartFreq::Fixed, 245, 9500, 0.5f, 0, 0, Fall::Sub, 0.04f, 0.04f, 0, Pitch::None, 0,
     Gain::Rising, 2.3f},
    Noise(70, 2.1f, 245, StartFreq::Fixed, 245, 9500, 4.0f, Fall::Mul, 0.94f),
    {80, 0, 1.5f, 1.5f, 18000, StartFreq::Fixed, 2900, 0, 0, 0, 0, Fall::Sub, 0.05f, 0.05f, 0, Pitch::None, 0,
     Gain::Level, 0},
    {81, 0, 1.5f, 1.5f, 18000, StartFreq::Fixed, 2900, 0, 0, 0, 0, Fall::Sub, 0.004755f, 0.004755f, 0, Pitch::None,
     0, Gain::Level, 0},
    {82, 5, 1.05f, 1.05f, 245, StartFreq::Fixed, 245, 9500, 3.0f, 0, 0, Fall::Sub, 0.02f, 0.02f, 0, Pitch::None, 0,
     Gain::Rising, 1.05f},
};

const Drum* FindDrum(uint8_t note) {
  for (const Drum& d : Drums)
    if (d.note == note) return &d;
  return nullptr;
}

bool IsKick(uint8_t note) { return note == 35 || note == 36; }
}  // namespace

bool StartRetroPercSC(int32_t sc) {
  MainForm& h = Hub();
  SCState& s = h.SC;
  SynthMixerOps& mx = SynthMixer();
  const uint8_t drum = h.PercRemapNote[s.SoundNote[sc] & 127];
  s.RetroPercNote[sc] = drum;
  const Drum* d = FindDrum(drum);
  if (d == nullptr) {
    h.MIDIChan[s.Chan[sc] & 15].NoteSC[s.SoundNote[sc] & 127] = 999;
    s.Held[sc] = false;
    StopSC(sc);
    return true;
  }
  const bool retro = h.UsingRetroPerc;
  mx.DSPSetParameter(s.FMODOscID[sc], 0, static_cast<float>(d->oscType));

  if (d->pitch == Pitch::Tom)
    s.Level[sc] = s.VelVol[sc] * 0.25f + 3.5f;
  else
    s.Level[sc] = retro ? d->startRetro : d->start;

  SetSCOscFreq(sc, d->rate, false);
  const int32_t chan = s.FMODChanID[sc];
  if (d->freqMode == StartFreq::Fixed) {
    if (retro && d->note == 38)
      mx.ChannelSetFrequency(chan, s.FreqMult[sc] * (33.0f + 0.5f * SynthRandom01()));
    else if (retro && d->note == 40)
      mx.ChannelSetFrequency(chan, s.FreqMult[sc] * (36.0f + 0.5f * SynthRandom01()));
    else
      mx.ChannelSetFrequency(chan, s.FreqMult[sc] * d->freq);
  } else if (d->freqMode == StartFreq::NoteFreq) {
    uint8_t own = 255;
    UpdateSCFreq(sc, own);
  }

  const int32_t hp = s.FMODFiltHighID[sc];
  if (d->hpCutoff > 0.0f) {
    mx.DSPSetBypass(hp, false);
    mx.DSPSetParameter(hp, 0, d->hpCutoff);
    mx.DSPSetParameter(hp, 1, d->hpRes);
  } else {
    mx.DSPSetBypass(hp, true);
  }

  // Retro kicks play without their low-pass unit; the update tells them apart by it.
  if (d->lpCutoff > 0.0f && !(retro && IsKick(d->note))) {
    SetSCFiltLow(sc, true);
    mx.DSPSetParameter(s.FMODFiltLowID[sc], 0, d->lpCutoff);
    mx.DSPSetParameter(s.FMODFiltLowID[sc], 1, d->lpRes);
  }
  s.Held[sc] = false;
  s.Releasing[sc] = true;  // a built-in drum is in release from its first moment
  return false;
}

void UpdateRetroPercSC(int32_t sc) {
  MainForm& h = Hub();
  SCState& s = h.SC;
  const Drum* d = FindDrum(s.RetroPercNote[sc]);
  if (d == nullptr) return;
  SynthMixerOps& mx = SynthMixer();
  float& level = s.Level[sc];
  const bool retroKick = IsKick(d->note) && s.FMODFiltLowID[sc] == 0;

  switch (d->fall) {
    case Fall::Mul: level = level * (retroKick ? d->aRetro : d->a); break;
    case Fall::Sub: level = level - d->a; break;
    case Fall::Ride: level = level / (level / d->a + d->b); break;
  }
  const int32_t chan = s.FMODChanID[sc];
  if (d->pitch == Pitch::Kick) {
    if (retroKick) {
      const float retroTop = d->note == 35 ? 200.0f : 360.0f;
      mx.ChannelSetFrequency(chan, level * retroTop / 6.5f * s.FreqMult[sc]);
    } else {
      const float f = level * d->pitchTop / 8.0f;
      mx.ChannelSetFrequency(chan, s.FreqMult[sc] * f);
      mx.DSPSetParameter(s.FMODFiltLowID[sc], 0, f);
    }
  } else if (d->pitch == Pitch::Tom) {
    mx.ChannelSetFrequency(chan, level * 44100.0f / 6.0f + 22050.0f);
    mx.DSPSetParameter(s.FMODFiltLowID[sc], 0, level / 3.0f * 11000.0f);
  }

  if (level > SilenceLevel) {
    float gain;
    switch (d->gain) {
      case Gain::RandomLevel: gain = SynthRandom01() * level * K; break;
      case Gain::Rising: gain = (d->gainTop - level) * K; break;
      default: gain = level * K; break;
    }
    SetSCVol(sc, gain);
  } else {
    CutSC(sc);
    mx.DSPSetBypass(s.FMODFiltHighID[sc], true);
  }
}
