#include "engine/NoteStartStop.h"

#include <cstdio>

#include "config/Languages.h"
#include "core/DebugLog.h"
#include "core/NumberText.h"
#include "engine/ChannelSetters.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/MidiDispatch.h"
#include "engine/ModUpdate.h"
#include "engine/PercVoices.h"
#include "engine/SynthMixer.h"
#include "engine/SynthTables.h"
#include "engine/SynthText.h"
#include "engine/VoiceAlloc.h"
#include "hub/MainForm.h"
#include "ui/main/MessageQueue.h"
#include "output/MotorOutput.h"

namespace {
constexpr int32_t ColourOK = 0xDC00;
constexpr int32_t ColourBad = 255;
const std::string Blanks12(12, ' ');
const std::string Blanks22(22, ' ');

std::string RightAligned(int value, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}

void SetDetail(const std::string& text, int32_t colour) {
  MainForm& h = Hub();
  if (!h.UsingSDIMM) return;
  h.MIDIMsgDetail = text;
  h.MsgLogColour = colour;
}

void NotesOnDown(MIDIChanState& c) {
  if (c.NotesOn > 0) c.NotesOn--;
}

// Picks the voice for a new note (step 2 of note start) and adds the note's row to the message view.
int32_t ChooseVoice(uint8_t ch, uint8_t note, uint8_t velocity) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  const bool describe = h.UsingSDIMM && h.SDIQShowNotes;
  std::string text;
  int32_t colour = ColourOK;
  if (describe) text = "Note on  " + std::string(NoteNameLog(note)) + " @ vol " + ValPctText(velocity > 127 ? 127 : velocity);

  if (GetUsingSimpleFMODMIDIChan()) return ch < h.SC.Held.size() ? ch : 0;

  int32_t v = -1;
  bool badRepeat = false;
  if (c.IsPerc) {
    v = GetSCForPercReuse(note, ch);
    if (v >= 0) {
      if (describe) text += " -> SC " + SCNum(v) + " (Re-use for " + PercNames(note) + ")";
      if (c.NoteSC[note] == 999) c.NotesOn++;
    }
  }
  if (v < 0 && c.NoteSC[note] != 999) {
    const int32_t w = c.NoteSC[note];
    if (h.SC.Chan[w] == ch && h.SC.MIDINote[w] == note) {
      v = w;
      if (describe) {
        if (c.NoteSustained[note]) {
          text += " -> SC " + SCNum(v) + " (Re-use, Sustained)";
        } else {
          text += " -> SC " + SCNum(v) + " (Re-use, BAD MIDI: NOTE ALREADY ON)";
          colour = ColourBad;
        }
      }
    } else {
      NotesOnDown(c);
      badRepeat = true;
    }
  }
  if (v < 0) {
    if (c.Mono) {
      v = GetSCForMonoChan(ch);
    } else {
      v = GetFreeSC();
      c.NotesOn++;
    }
    if (describe) {
      if (c.IsPerc) h.MIDIMsgDetail += " (" + PercNames(note) + ")";
      text += " -> " + h.MIDIMsgDetail;
      colour = h.MsgLogColour;
      if (badRepeat) {
        text += " (BAD MIDI: NOTE ALREADY ON)";
        colour = ColourBad;
      }
    }
  }
  if (describe) AddSDIQMessage(note, velocity, static_cast<uint8_t>(0x90 + ch), ch, text, colour);
  return v;
}

// Frequency, detune, envelope start, filter, glide and wave of a tone voice (step 9 of note start).
void StartToneVoice(int32_t v, uint8_t ch, uint8_t n) {
  MainForm& h = Hub();
  SCState& s = h.SC;
  MIDIChanState& c = h.MIDIChan[ch];
  SynthMixerOps& mx = SynthMixer();
  s.RetroPercNote[v] = 255;
  const MIDIInstrument& I = s.Inst[v];

  float hz;
  if (h.UsingGlitches)
    hz = NoteHz(n) * (I.OscWave == 1 ? 12.0f : 10.0f) + 500.0f;
  else if (I.OscWave == 5)
    hz = I.NoiseUsing ? I.NoiseBaseFreq : NoteHz(n) * 5.0f;
  else
    hz = NoteHz(n);
  SetSCOscFreq(v, hz, true);

  s.Detune[v] = 1.0f - h.FreqOffsetHalf + SynthRandom01() * h.FreqOffsetMax;

  s.Level[v] = I.AttackStart;
  if (I.AttackStart >= 1.0f) {
    s.InAttack[v] = false;
    s.InDecay[v] = true;
    bool volDirty = true;  // so that the gain is applied
    UpdateSCEnv(v, volDirty);
  } else {
    s.InAttack[v] = true;
  }

  if (I.LPUsing) {
    SetSCFiltLow(v, true);
    const int32_t lp = s.FMODFiltLowID[v];
    if (I.LPVelRatio == 0.0f)
      s.FiltCutoffBase[v] = I.LPFreqRange;
    else  // soft notes get a lower cutoff
      s.FiltCutoffBase[v] =
          I.LPFreqRange - (1.0f - ESCalcOnceF(I.LPVelCurve, s.VelVol[v])) * I.LPVelRatio * I.LPFreqRange;
    if (I.LPEnvLink) {
      mx.DSPSetParameter(lp, 1, I.LPResonance);
      s.FiltKeyTrack[v] = I.LPFreqNote != 0.0f;
    } else if (I.LPFreqNote != 0.0f) {
      mx.DSPSetParameter(lp, 1, I.LPResonance);
      s.FiltKeyTrack[v] = true;
    } else {
      mx.DSPSetParameter(lp, 0, LimitFreq(s.FiltCutoffBase[v]));
      mx.DSPSetParameter(lp, 1, I.LPResonance);
      s.FiltKeyTrack[v] = false;
    }
  } else {
    s.FiltKeyTrack[v] = false;
  }

  uint8_t chan = ch;
  if (c.PortaOn) {
    s.Gliding[v] = true;
    const float target = NoteHz(n) * c.BendMult;
    if (c.PortaFromHz > 0.0f) {
      s.PortaCountdown[v] = 10000.0f;
      s.PortaFromHz[v] = c.PortaFromHz;
      s.PortaDist[v] = target - s.PortaFromHz[v];
      c.FreqDirty = true;
      if (c.PortaOnce) {
        c.PortaOn = false;
        c.PortaOnce = false;
      }
    }
    UpdateSCFreq(v, chan);
    c.PortaFromHz = target;
  } else {
    s.Gliding[v] = false;
    UpdateSCFreq(v, chan);
    c.PortaFromHz = s.FreqHz[v];
  }

  mx.DSPSetParameter(s.FMODOscID[v], 0, OscTypeFor(I.OscWave));
  mx.DSPSetBypass(s.FMODFiltHighID[v], true);
}
}  // namespace

void MIDINoteStart(uint8_t ch, uint8_t note, uint8_t velocity) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (!c.Enabled || note > 127) return;
  SCState& s = h.SC;
  if (s.Held.empty()) return;  // no voices yet

  const int32_t v = ChooseVoice(ch, note, velocity);
  const bool toneDrum = c.IsPerc && h.PercHasTone[note];
  if (toneDrum) {
    s.IsRetroPerc[v] = false;
    s.Inst[v] = h.PercToneInst[note];
  } else if (c.IsPerc) {
    s.IsRetroPerc[v] = true;  // a built-in drum keeps no instrument copy
  } else {
    s.IsRetroPerc[v] = false;
    s.Inst[v] = c.Inst;
  }
  SetSCFiltLow(v, false);

  c.NoteSC[note] = v;
  c.NoteSustained[note] = false;
  c.NoteAftertouch[note] = 0.0f;

  s.Chan[v] = ch;
  s.MIDINote[v] = note;
  const uint8_t sounding = toneDrum ? static_cast<uint8_t>(h.PercToneNote[note] & 127) : note;
  s.SoundNote[v] = sounding;

  s.Held[v] = true;
  s.VelVol[v] = VolCurveAt(velocity);
  s.NoteOnTime[v] = SynthClock();
  s.BendMult[v] = 1.0f;
  s.AutoModRamp[v] = 0.0f;
  SynthMixerOps& mx = SynthMixer();
  mx.DSPReset(s.FMODFiltHighID[v]);

  if (s.IsRetroPerc[v]) {
    SetSCFiltLow(v, false);
    s.FiltKeyTrack[v] = false;
    s.Detune[v] = 1.0f;
    s.Gliding[v] = false;
    if (StartRetroPercSC(v)) {  // a drum the built-in set does not play
      NotesOnDown(c);
      return;
    }
  } else {
    StartToneVoice(v, ch, sounding);
  }

  const int32_t chan = s.FMODChanID[v];
  mx.ChannelSetGroup(chan, GraphGroupFirst(ch));
  SetSCPan(v, c.PanRandom ? SynthRandom01() * 2.0f - 1.0f : c.Pan);
  mx.ChannelSetPaused(chan, false);
}

bool MIDINoteStop(uint8_t ch, uint8_t note, bool DeferToSustain) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (!c.Enabled) return false;
  if (note > 127) {
    SetDetail(Blanks12 + "-  BAD MIDI: CORRUPTED MESSAGE - Data1 > 127 (= " + RightAligned(note, 3) + ")", ColourBad);
    return true;
  }
  if (c.Sustain && DeferToSustain) {
    c.NoteSustained[note] = true;
    SetDetail(Blanks22 + "(ABORT:  Sustained)", ColourOK);
    return true;
  }
  const int32_t v = c.NoteSC[note];
  if (v == 999) {
    SetDetail(Blanks12 + "-> SC 999 (ABORT:  No longer in use)", ColourBad);
    return true;
  }
  NotesOnDown(c);
  c.NoteSC[note] = 999;
  SCState& s = h.SC;
  if (s.MIDINote[v] != note || s.Chan[v] != ch) {
    if (h.UsingSDIMM)
      SetDetail(Blanks12 + "-> SC " + SCNum(v) + " (ABORT:  Now used for note " + NoteNameLog(s.MIDINote[v]) +
                    " on ch " + RightAligned(s.Chan[v] + 1, 2) + ")",
                ColourBad);
    return true;
  }
  if (s.IsRetroPerc[v]) {
    if (!h.PercRxNoteOff[note]) {
      SetDetail(Blanks22 + "(ABORT:  Percussion)", ColourOK);  // the drum decays by itself
    } else {
      s.Level[v] = 0.0f;
      s.Releasing[v] = false;
      SetDetail(Blanks12 + "-> SC " + SCNum(v) + " (OK, Percussion)", ColourOK);
    }
  } else {
    s.Releasing[v] = true;
    SetDetail(Blanks12 + "-> SC " + SCNum(v) + " (OK)", ColourOK);
  }
  s.Held[v] = false;
  return true;
}

void SetSCFiltLow(int32_t v, bool Create) {
  SCState& s = Hub().SC;
  SynthMixerOps& mx = SynthMixer();
  if (Create) {
    if (s.FMODFiltLowID[v] != 0) mx.DSPRelease(s.FMODFiltLowID[v]);
    s.FMODFiltLowID[v] = mx.ChannelAddNewLowPass(s.FMODChanID[v]);
  } else if (s.FMODFiltLowID[v] != 0) {
    mx.DSPRelease(s.FMODFiltLowID[v]);
    s.FMODFiltLowID[v] = 0;
  }
}

void SetSCOscFreq(int32_t v, float UsingHz, bool UseWaveFactor) {
  SCState& s = Hub().SC;
  float m = 1.0f;
  if (UseWaveFactor) m = s.RetroPercNote[v] == 255 ? s.Inst[v].WaveFactor : 2.0f;
  s.OscRate[v] = m * UsingHz;
  // A rate of 0 (an instrument never loaded) leaves the channel silent instead of dividing by zero.
  s.FreqMult[v] = s.OscRate[v] > 0.0f ? (44100.0f / s.OscRate[v]) * m : 0.0f;
  SynthMixer().DSPSetParameter(s.FMODOscID[v], 1, s.OscRate[v]);
}

void MIDINoteStopChan(uint8_t ch) {
  MainForm& h = Hub();
  h.DescribeSingleNotes = false;
  for (int note = 0; note < 128; ++note)
    if (h.MIDIChan[ch].NoteSC[note] != 999) MIDINoteStop(ch, static_cast<uint8_t>(note), false);
  h.DescribeSingleNotes = true;
}

void MIDINoteStopAll(bool DoLog) {
  if (DoLog) LogText("MIDINoteStopAll()");
  for (uint8_t ch = 0; ch < 16; ++ch) MIDINoteStopChan(ch);
}

void MIDISoundStopChan(uint8_t ch) {
  MIDINoteStopChan(ch);
  SCState& s = Hub().SC;
  const int32_t n = static_cast<int32_t>(s.Held.size());
  for (int32_t v = 0; v < n; ++v) {
    if (s.Chan[v] != ch) continue;
    MIDINoteStop(ch, s.MIDINote[v], false);
    StopSC(v);
  }
}

void MIDISoundStopAll() {
  for (uint8_t ch = 0; ch < 16; ++ch) MIDISoundStopChan(ch);
}

void MIDISustainRelease(uint8_t ch) {
  MainForm& h = Hub();
  h.DescribeSingleNotes = false;
  int32_t count = 0;
  std::string names;
  for (int note = 0; note < 128; ++note) {
    if (!h.MIDIChan[ch].NoteSustained[note]) continue;
    ProcessMIDIMessage(static_cast<uint8_t>(note), 0, static_cast<uint8_t>(0x80 + ch));
    h.MIDIChan[ch].NoteSustained[note] = false;
    if (h.UsingSDIMM && count < 12) {
      if (count > 0) names += ",";
      names += NoteNameLog(static_cast<uint8_t>(note));
    }
    ++count;
  }
  h.DescribeSingleNotes = true;
  if (h.UsingSDIMM) h.MIDIMsgDetail = count == 0 ? std::string("none") : std::to_string(count) + ": " + names;
}
