#include "engine/ProgramSelect.h"

#include "core/Instrument.h"
#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/EnvelopeSetters.h"
#include "engine/SynthMixer.h"
#include "hub/MainForm.h"
#include "ui/main/SoundChannelWindow.h"

void SetMIDIChanProgNum(uint8_t ch, uint8_t UsingProgNum, bool UsingMO) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (UsingMO != c.MOInst) {
    c.ProgNumPending = UsingProgNum;
    if (h.UsingSDIMM) h.MIDIMsgDetail = PadNum3(UsingProgNum) + " (ABORT: override)";
    return;
  }
  c.Changed.ProgNum = true;
  c.ProgNum = UsingProgNum;
  h.MIDIChanInstRedraw[ch] = true;

  if (h.UsingSDIMM) h.MIDIMsgDetail.clear();
  // A program byte above 127 never indexes the instrument table.
  c.InstOrig = GetInstForBank(UsingProgNum > 127 ? 127 : UsingProgNum, c.BankMSB, c.BankLSB);
  // The lookup leaves its bank-match text in MIDIMsgDetail while the view is on.
  const std::string bankMatch = h.UsingSDIMM ? h.MIDIMsgDetail : std::string();
  c.Inst = c.InstOrig;

  SynthMixerOps& mx = SynthMixer();
  const int32_t dist = GraphDIST(ch);
  if (!c.Inst.DistUsing || c.IsPerc) {
    mx.DSPSetBypass(dist, true);
    mx.DSPSetOutputMix(dist, 1.0f);
  } else {
    mx.DSPSetParameter(dist, 0, c.Inst.DistLevel);
    mx.DSPSetBypass(dist, false);
  }
  SortFMODChanGroupSecond(ch);

  if (h.UsingSDIMM)
    h.MIDIMsgDetail = GetRecordInstFileBase(c.Inst) + " (" + ReplaceAll(GetInstName(c.Inst), "- ", "") + ") " +
                      bankMatch;

  // Controller-dependent values are re-derived from the new instrument.
  SortMIDIChanAutoModDelay(ch);
  SortMIDIChanAutoModRange(ch);
  SortMIDIChanGSPitchDepth(ch);
  SortMIDIChanGSAmpDepth(ch);
  SortMIDIChanAttackTime(ch, h.SysMode);
  SortMIDIChanDecayTime(ch);
  SortMIDIChanReleaseTime(ch, h.SysMode);
}

void SetMIDIChanBank(uint8_t ch, uint8_t MSB, uint8_t LSB, bool UsingMO) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  if (UsingMO == c.MOInst) {
    if (MSB != 255) c.BankMSB = MSB;
    if (LSB != 255) c.BankLSB = LSB;
    SortMIDIChanPercFromBank(ch);
  } else {
    if (MSB != 255) c.BankMSBPending = MSB;
    if (LSB != 255) c.BankLSBPending = LSB;
    if (h.UsingSDIMM) h.MIDIMsgDetail.clear();
  }
}

void SortMIDIChanPercFromBank(uint8_t ch) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[ch];
  std::string detail;
  if (ch == 9) {
    // channel 10 is always percussion
  } else if (c.BankMSB == 127 && (c.BankLSB == 0 || c.BankLSB == 64)) {
    SetMIDIChanIsPerc(ch, true, false, false);
    detail = " (Percussion)";
  } else if (!c.IsPercDefault) {
    SetMIDIChanIsPerc(ch, false, false, false);
    detail = " (Tone)";
  }
  if (h.UsingSDIMM) h.MIDIMsgDetail = detail;
}

void SetMIDIChanIsPerc(uint8_t ch, bool IsPerc, bool SetDefault, bool UsingMO) {
  MIDIChanState& c = Hub().MIDIChan[ch];
  if (SetDefault) c.IsPercDefault = IsPerc;
  if (UsingMO == c.MOInst) {
    const bool old = c.IsPerc;
    c.IsPerc = IsPerc;
    // The distortion set-up depends on the mode, so the program is applied again.
    if (old != IsPerc) SetMIDIChanProgNum(ch, c.ProgNum, UsingMO);
  } else {
    c.IsPercPending = IsPerc;
  }
}

bool GetMOInst(uint8_t ch) { return Hub().MIDIChan[ch].MOInst; }

uint8_t GetMIDIChanProgNum(uint8_t ch) { return Hub().MIDIChan[ch].ProgNum; }

void SetSysMode(int32_t Mode) {
  Hub().SysMode = Mode;
  DrawSysModePicture();
}
