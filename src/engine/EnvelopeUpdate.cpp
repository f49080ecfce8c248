#include "engine/EnvelopeUpdate.h"

#include <cmath>

#include "core/NumberText.h"
#include "engine/ElapsedTime.h"
#include "engine/ModUpdate.h"
#include "engine/PercVoices.h"
#include "engine/SynthMixer.h"
#include "engine/VoiceSetters.h"
#include "engine/SynthTables.h"
#include "hub/MainForm.h"

namespace {
// What every voice's step in one pass shares.
struct EnvPass {
  MainForm& h;
  VoiceSetters mx;
  int64_t now;  // SynthClock()
};

// Automatic modulation (delayed vibrato) of a held voice: nothing before the delay, then a linear
// fade-in over one delay period, then the channel's full LFO.
[[gnu::always_inline]] inline void UpdateAutoMod(const EnvPass& p, int32_t sc, const MIDIInstrument& I,
                                                 MIDIChanState& c) {
  SCState& s = p.h.SC;
  const int64_t elapsed = p.now - s.NoteOnTime[sc];  // seconds x 10000
  if (SecondsReached(elapsed, I.ModAutoDelayTime)) {
    s.AutoModRamp[sc] = c.LFOValue;
    c.FreqDirty = true;
  } else if (SecondsReached(elapsed, I.ModAutoDelay) && I.ModAutoDelay != 0.0f) {
    const int64_t delayFixed = std::llround(static_cast<double>(I.ModAutoDelay) * 10000.0);
    const double sinceDelay = static_cast<double>(elapsed - delayFixed) / 10000.0;
    s.AutoModRamp[sc] =
        static_cast<float>(sinceDelay / static_cast<double>(I.ModAutoDelay) * static_cast<double>(c.LFOValue));
    c.FreqDirty = true;
  }
}

inline void SetVoiceGain(const VoiceSetters& mx, const SCState& s, int32_t sc, float Gain) {
  mx.Volume(s.FMODChanID[sc], s.VelVol[sc] * Gain);
}

// Built into the pass's loop (a call per voice costs the pass a fifth of its time).
[[gnu::always_inline]] inline void UpdateSCEnvStep(const EnvPass& p, int32_t sc, bool& VolDirty,
                                                   bool PitchPassFollows) {
  MainForm& h = p.h;
  SCState& s = h.SC;
  if (s.IsRetroPerc[sc]) {
    UpdateRetroPercSC(sc);
    return;
  }
  const MIDIInstrument& I = s.Inst[sc];
  MIDIChanState& c = h.MIDIChan[s.Chan[sc] & 15];
  float& level = s.Level[sc];

  if (s.Held[sc]) {
    if (s.InAttack[sc]) {
      level = I.AttackIsLin ? level + I.AttackSpeed : level * I.AttackSpeed;
      if (level >= 1.0f) {
        level = 1.0f;
        s.InAttack[sc] = false;
        s.InDecay[sc] = true;
      }
      VolDirty = true;
    } else if (s.InDecay[sc]) {
      if (level >= I.SustainThreshold) {
        switch (I.DecayStyle) {
          case 0: level = level * I.DecaySpeed; break;
          case 1: level = level - I.DecaySpeed; break;
          case 2: level = level - (level - I.SustainLevel) * I.DecaySpeed; break;
          default: break;
        }
        if (level > I.SustainThreshold) {
          VolDirty = true;
        } else {
          s.InDecay[sc] = false;
          if (I.SustainThreshold > SilenceLevel)
            level = I.SustainLevel;
          else
            CutSC(sc);  // without sustain a note ends by itself, even with the key down
        }
      } else {
        s.InDecay[sc] = false;
        if (I.SustainThreshold <= SilenceLevel) CutSC(sc);
      }
    }
    if (I.ModAutoRange != 0.0f) UpdateAutoMod(p, sc, I, c);
  } else if (s.Releasing[sc]) {
    if (level < SilenceLevel) {
      StopSC(sc);
    } else {
      level = I.ReleaseIsLin ? level - I.ReleaseSpeed : level * I.ReleaseSpeed;
      if (level <= SilenceLevel)
        StopSC(sc);
      else
        VolDirty = true;
    }
  }

  // The tremolo follows the channel's modulation even when the level did not move.
  if (!VolDirty && I.ModToVol != 0.0f && c.FreqDirty) VolDirty = true;
  if (!VolDirty) return;

  float gain = level * I.VolBoost;
  if (I.ModToVol != 0.0f) gain *= 1.0f + I.ModToVol * (c.LFOValue * c.ModWheel01 + s.AutoModRamp[sc] * I.ModAutoDepth);
  SetVoiceGain(p.mx, s, sc, gain);
  if (I.LPEnvLink && !(PitchPassFollows && s.FiltKeyTrack[sc] && PitchPassTakesVoice(s, c, sc))) {
    float cutoff = s.FiltCutoffBase[sc] * level + I.LPFreqMin;
    if (I.LPFreqNote != 0.0f) cutoff += s.FreqHz[sc] * I.LPFreqNote;
    p.mx.Cutoff(s.FMODFiltLowID[sc], LimitFreq(cutoff));
  }
}
}  // namespace

void UpdateSCEnvAll(int32_t Ms, bool PitchPassFollows) {
  const EnvPass p{Hub(), VoiceSetters(), SynthClock()};
  const SCState& s = p.h.SC;
  const int32_t n = static_cast<int32_t>(s.Held.size());
  for (int32_t step = 0; step < Ms; ++step) {
    for (int32_t sc = 0; sc < n; ++sc) {
      // An idle voice has no envelope to move; its volume and filter are set afresh at its next note.
      const size_t v = static_cast<size_t>(sc);
      if (sc % 8 == 0 && sc + 8 <= n && EightVoicesClear(s.Held, v) && EightVoicesClear(s.Releasing, v) &&
          EightVoicesClear(s.IsRetroPerc, v)) {
        sc += 7;
        continue;
      }
      if (!s.Held[sc] && !s.Releasing[sc] && !s.IsRetroPerc[sc]) continue;
      bool volDirty = false;
      UpdateSCEnvStep(p, sc, volDirty, PitchPassFollows && step == Ms - 1);
    }
  }
}

void UpdateSCEnv(int32_t sc, bool& VolDirty) {
  UpdateSCEnvStep({Hub(), VoiceSetters(), SynthClock()}, sc, VolDirty, false);
}

void SetSCVol(int32_t sc, float Gain) { SetVoiceGain(VoiceSetters(), Hub().SC, sc, Gain); }
