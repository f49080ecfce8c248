#include "engine/ChannelState.h"

#include <algorithm>

#include "config/MIDIOutTab.h"
#include "core/StatusLine.h"
#include "engine/ChannelSetters.h"
#include "engine/Controllers.h"
#include "engine/EnvelopeSetters.h"
#include "engine/MidiDispatch.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/SynthMixer.h"
#include "hub/MainForm.h"
#include "output/MidiOut.h"
#include "output/MidiOutSend.h"
#include "output/PCSpeaker.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/MainWindowModel.h"

namespace {
template <typename T>
void Fresh(std::vector<T>& v, size_t n) {
  v.assign(n, T{});
}

// The 17 short messages of reset type 0 for one channel.
void SendControllerReset(uint8_t n) {
  const uint8_t cc = static_cast<uint8_t>(0xB0 + n);
  static constexpr uint8_t Pairs[][2] = {{121, 0}, {7, 100},  {10, 64},  {91, 40},  {93, 0},  {101, 0},
                                         {100, 0}, {6, 2},    {38, 0},   {101, 127}, {100, 127}, {99, 127},
                                         {98, 127}};
  for (const auto& p : Pairs) MIDIOutSendShort(p[0], p[1], cc);
  MIDIOutSendShort(0, 64, static_cast<uint8_t>(0xE0 + n));
  MIDIOutSendShort(0, 0, cc);
  MIDIOutSendShort(32, 0, cc);
  MIDIOutSendShort(0, 0, static_cast<uint8_t>(0xC0 + n));
}
}  // namespace

void ReDimSCArrays() {
  MainForm& h = Hub();
  const size_t n = static_cast<size_t>(std::clamp(h.MaxOscIndex + 1, 1, 256));
  SCState& s = h.SC;
  Fresh(s.OscRate, n);
  Fresh(s.FreqMult, n);
  Fresh(s.FMODOscID, n);
  Fresh(s.FMODChanID, n);
  Fresh(s.FMODFiltHighID, n);
  Fresh(s.FMODFiltLowID, n);
  Fresh(s.NoteOnTime, n);
  Fresh(s.SoundNote, n);
  Fresh(s.MIDINote, n);
  Fresh(s.BendMult, n);
  Fresh(s.Detune, n);
  Fresh(s.FreqHz, n);
  Fresh(s.FiltKeyTrack, n);
  Fresh(s.FiltCutoffBase, n);
  Fresh(s.Held, n);
  Fresh(s.Chan, n);
  Fresh(s.Level, n);
  Fresh(s.InAttack, n);
  Fresh(s.InDecay, n);
  Fresh(s.Releasing, n);
  Fresh(s.PortaFromHz, n);
  Fresh(s.PortaDist, n);
  Fresh(s.PortaOffset, n);
  Fresh(s.Gliding, n);
  Fresh(s.PortaCountdown, n);
  Fresh(s.AutoModRamp, n);
  Fresh(s.Inst, n);
  Fresh(s.VelVol, n);
  Fresh(s.RetroPercNote, n);
  Fresh(s.IsRetroPerc, n);
  ReDimPCSpkNoteOn();
}

void ResetSCArrays() {
  MainForm& h = Hub();
  SCState& s = h.SC;
  // During playback or live input the voices fade through their release; otherwise they fall silent.
  const bool fade = h.MIDIInIsOpen || h.IsPlaying;
  const size_t n = s.Held.size();
  for (size_t v = 0; v < n; ++v) {
    s.Held[v] = false;
    s.InAttack[v] = false;
    if (fade) {
      s.Releasing[v] = true;
    } else {
      s.Level[v] = 0.0f;
      s.Releasing[v] = false;
      // A level of 0 alone would leave a fading voice sounding at its last volume, since no envelope
      // step touches it again; its channel is paused as at the end of any voice.
      SynthMixer().ChannelSetPaused(s.FMODChanID[v], true);
    }
    s.PortaDist[v] = 0.0f;
    s.PortaOffset[v] = 0.0f;
    s.Gliding[v] = false;
  }
  for (MIDIChanState& c : h.MIDIChan) {
    c.NoteSC.fill(999);
    c.NoteAftertouch.fill(0.0f);
    c.NoteSustained.fill(false);
    c.NotesOn = 0;
  }
}

void ResetMIDIChanControllers(uint8_t ch) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  c.NoteAftertouch.fill(0.0f);
  c.BendPos = 0.0f;
  SortMIDIChanBend(ch);
  SetMIDIChanMod(ch, 0);
  SetMIDIChanExpression(ch, 127, false);
  SetMIDIChanAftertouch(ch, 0);
  c.FreqDirty = false;
  c.Sustain = false;
  c.Changed.Sustain = true;
  MIDISustainRelease(ch);
  c.PortaOn = false;
  c.PortaOnce = false;
  c.PortaFromHz = 0.0f;
  c.Changed.Porta = true;
  c.Mono = false;
  c.ParamLSB = 127;
  c.ParamMSB = 127;
  c.ParamIsRPN = false;
  c.PortaRate = 250.0f;  // a 40 ms glide
}

void ResetMIDIArrays() {
  MainForm& h = Hub();
  const bool idle = !h.IsPlaying && !h.MIDIInIsOpen;
  if (idle) SetInfoText("Resetting MIDI system...", true, true, true, true);
  SetSysMode(0);
  ResetSCArrays();
  for (uint8_t ch = 0; ch < 16; ++ch) {
    MIDIChanState& c = h.MIDIChan[ch];
    ResetMIDIChanControllers(ch);
    SetMIDIChanBendRange(ch, h.MIDIChanBendRangeDefault);
    SetMIDIChanModRange(ch, 64, 0);
    SetMIDIChanModSpeed(ch, 64, 0);
    c.LFOPhase = SynthRandom01() * 10000.0f;
    SetMIDIChanReverb(ch, h.MIDIChanReverbDefault, false, false);
    SetMIDIChanChorus(ch, h.MIDIChanChorusDefault, false, false);
    if (h.UsingEffects) SortMIDIChanEffectMix(ch, false, false);
    h.MIDIMsgDetail.clear();
    SetMIDIChanFilterCutoff(ch, 64.0f, 0.0f, true);
    SetMIDIChanFilterRes(ch, 0.0f, 0.0f);
    SetMIDIChanBank(ch, 0, 0, false);
    SetMIDIChanProgNum(ch, 0, false);
    c.FreqDirty = false;
    SetMIDIChanVol(ch, 127, false);
    SetMIDIChanPan(ch, 64);
    c.PanDirty = false;
    c.NotesOn = 0;
    SetMIDIChanIsPerc(ch, ch == 9, true, false);
    SetMIDIChanAutoModRange(ch, 64);
    SetMIDIChanAutoModDelay(ch, 64);
    SetMIDIChanGSPitchDepth(ch, 10);
    SetMIDIChanGSAmpDepth(ch, 0);
    SetMIDIChanAttackTime(ch, 64, h.SysMode);
    SetMIDIChanDecayTime(ch, 64);
    SetMIDIChanReleaseTime(ch, 64, h.SysMode);
  }
  h.LoopStartIndex = 0;
  h.SectionLoopStartIndex = -1;
  h.SectionLoopCount = 0;
  h.SCPageData.fill(0);
  MainWindow().tmrSCPageHide.SetInterval(2880);
  h.PercRxNoteOff.fill(false);

  if (MIDIOutIsOpen()) {
    const int32_t type = GetUsingMIDIOutReset();
    if (type >= 1 && type <= 6) {
      std::vector<uint8_t> bytes;
      GetMIDIOutResetBytes(type, bytes);
      MIDIOutSendSysEx(bytes, false);  // framing already in place
    } else if (type == 0) {
      for (uint8_t n = 0; n < 16; ++n) SendControllerReset(n);
    }
  }
  if (idle) {
    DrawGUI();
    SetInfoText("", false, false, false, false);
  }
}
