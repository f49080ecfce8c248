#include "engine/ModUpdate.h"

#include <array>
#include <cmath>

#include "core/NumberText.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/SynthMixer.h"
#include "engine/VoiceSetters.h"
#include "engine/SynthTables.h"
#include "hub/MainForm.h"

void UpdateMIDIChanModLFO(int32_t Ms) {
  for (MIDIChanState& c : Hub().MIDIChan) {
    float phase = c.LFOSpeed * static_cast<float>(Ms) + c.LFOPhase;
    // A phase that no subtraction can bring back (not finite, or too large to change) restarts.
    if (!std::isfinite(phase) || phase >= 1.0e9f) phase = std::isfinite(phase) ? std::fmod(phase, 10000.0f) : 0.0f;
    while (phase >= 10000.0f) phase -= 10000.0f;
    c.LFOPhase = phase;
    c.LFOValue = SinLookupAt(static_cast<int32_t>(phase));
  }
}

void UpdateSCPortaAll(int32_t Ms) {
  MainForm& h = Hub();
  SCState& s = h.SC;
  const size_t n = s.Gliding.size();
  for (size_t v = 0; v < n; ++v) {
    if (v % 8 == 0 && v + 8 <= n && EightVoicesClear(s.Gliding, v)) {
      v += 7;
      continue;
    }
    if (s.Gliding[v]) s.PortaCountdown[v] = s.PortaCountdown[v] - h.MIDIChan[s.Chan[v] & 15].PortaRate * static_cast<float>(Ms);
  }
}

namespace {
// 2^m for the modulation depth last worked out on each channel: the voices of a channel share their
// channel's LFO and mostly their instrument, so one exp2 per channel and pass usually serves them all.
struct ModFactorMemo {
  float depth = 0.0f;
  double factor = 1.0;  // exp2(0)
};
std::array<ModFactorMemo, 16> ModFactors;

double ModFactor(uint8_t ch, float m) {
  ModFactorMemo& memo = ModFactors[ch & 15];
  if (!(memo.depth == m)) {  // NaN never matches, so it is worked out afresh like any other value
    memo.depth = m;
    memo.factor = std::exp2(static_cast<double>(m));
  }
  return memo.factor;
}

// Built into the pass's loop (a call per voice costs the pass a fifth of its time).
[[gnu::always_inline]] inline void SetVoicePitch(MainForm& h, const VoiceSetters& mx, int64_t now, int32_t sc,
                                                 uint8_t ch) {
  SCState& s = h.SC;
  const MIDIChanState& c = h.MIDIChan[ch & 15];
  const MIDIInstrument& I = s.Inst[sc];

  float base = NoteHzIn(h.MIDINoteHz, s.SoundNote[sc]);
  if (s.Held[sc]) s.BendMult[sc] = c.BendMult;  // after the note off the voice keeps its bend
  if (s.BendMult[sc] != 1.0f) base = base * s.BendMult[sc];

  const int64_t elapsed = now - s.NoteOnTime[sc];
  float m = c.LFOValue * c.ModWheel01 * I.ModFreqRange;
  if (I.ModAutoRange != 0.0f) m = m + s.AutoModRamp[sc] * I.ModAutoRange;
  // The whole modulation fades in over the first eighth of a second of every note.
  if (elapsed < 1250) m = static_cast<float>(static_cast<double>(m * 8.0f) * (static_cast<double>(elapsed) / 10000.0));
  float hz = static_cast<float>(ModFactor(ch, m) * static_cast<double>(base));

  if (s.Gliding[sc]) {
    if (s.PortaDist[sc] != 0.0f && s.PortaCountdown[sc] > 0.0f) {
      const float cd = std::fmin(s.PortaCountdown[sc], 10000.0f);
      s.PortaOffset[sc] = PortaCurveAt(static_cast<int32_t>(std::nearbyint(cd))) * s.PortaDist[sc];
      hz = hz - s.PortaOffset[sc];
    } else {
      s.Gliding[sc] = false;  // the voice sits on its target
    }
  }
  s.FreqHz[sc] = hz;

  mx.Frequency(s.FMODChanID[sc], s.FreqMult[sc] * hz * s.Detune[sc]);
  if (s.FiltKeyTrack[sc]) {
    const float cutoff = I.LPEnvLink ? s.FiltCutoffBase[sc] * s.Level[sc] + hz * I.LPFreqNote + I.LPFreqMin
                                     : hz * I.LPFreqNote + s.FiltCutoffBase[sc];
    mx.Cutoff(s.FMODFiltLowID[sc], LimitFreq(cutoff));
  }
}
}  // namespace

void UpdateSCFreqAll() {
  MainForm& h = Hub();
  SCState& s = h.SC;
  const VoiceSetters mx;
  const int64_t now = SynthClock();
  const int32_t n = static_cast<int32_t>(s.Level.size());
  for (int32_t v = 0; v < n; ++v) {
    const uint8_t ch = s.Chan[v] & 15;
    if (PitchPassTakesVoice(s, h.MIDIChan[ch], v)) SetVoicePitch(h, mx, now, v, ch);
  }
  // A channel with the wheel up keeps its voices updated on every tick.
  for (MIDIChanState& c : h.MIDIChan)
    if (c.ModWheel == 0) c.FreqDirty = false;
}

void UpdateSCFreq(int32_t sc, uint8_t& ch) {
  MainForm& h = Hub();
  if (ch == 255) ch = h.SC.Chan[sc];
  SetVoicePitch(h, VoiceSetters(), SynthClock(), sc, ch);
}

void StopSC(int32_t sc) {
  SCState& s = Hub().SC;
  s.Level[sc] = 0.0f;
  s.Releasing[sc] = false;
  SetSCFiltLow(sc, false);
  SynthMixer().ChannelSetPaused(s.FMODChanID[sc], true);
  s.IsRetroPerc[sc] = false;
}

void CutSC(int32_t sc) {
  Hub().SC.Held[sc] = false;
  StopSC(sc);
}
