#include "engine/Controllers.h"

#include <cmath>
#include <string>

#include "core/NumberText.h"
#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/ChannelState.h"
#include "engine/EnvelopeSetters.h"
#include "engine/LoopMarkers.h"
#include "engine/MidiText.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/RpnNrpn.h"
#include "engine/SynthMixer.h"
#include "engine/SynthTables.h"
#include "hub/MainForm.h"
#include "ui/main/MessageQueue.h"
#include "ui/main/NumberStrings.h"
#include "platform/sound/Mixer.h"

namespace {

constexpr int32_t kLightBlue = 0xFFC000;
constexpr int32_t kBlue = 0xFF0000;
const char* const kIgnoredConfig = " (Ignored; config)";

void ClearDetail() {
  if (Hub().UsingSDIMM) Hub().MIDIMsgDetail.clear();
}

// Controller 5: glide time. Returns the view text.
std::string PortaTime(MIDIChanState& C, uint8_t value) {
  MainForm& H = Hub();
  std::string detail;
  if (H.UsingACPorta) {
    float ms = 0;
    if (value > 0) {
      ms = 1487.0f * ESCalcOnceF(3.0f, static_cast<float>(value) / 127.0f) + 13.0f;
      C.PortaRate = 10000.0f / ms;
    } else {
      C.PortaRate = 10000.0f;  // an immediate glide
    }
    C.Changed.Porta = true;
    if (H.UsingSDIMM) detail = " to  " + FormatFixed(ms, 1) + " ms";
  } else {
    detail = kIgnoredConfig;
  }
  return H.UsingSDIMM ? "Set portamento time" + detail : std::string();
}

std::string PortaSwitch(MIDIChanState& C, uint8_t value) {
  const bool view = Hub().UsingSDIMM;
  if (!Hub().UsingACPorta) return view ? std::string("Enable/Disable portamento") + kIgnoredConfig : std::string();
  C.PortaOn = value > 63;
  if (C.PortaOn) C.PortaOnce = false;
  C.Changed.Porta = true;
  return view ? std::string(C.PortaOn ? "Enable" : "Disable") + " portamento" : std::string();
}

std::string PortaControl(MIDIChanState& C, uint8_t value) {
  std::string text;
  if (Hub().UsingSDIMM) text = std::string("Use portamento from     ") + NoteNameLog(value) + " for next note";
  if (!Hub().UsingACPorta) return text.empty() ? text : text + kIgnoredConfig;
  C.PortaFromHz = NoteHz(value);
  if (!C.PortaOn) {
    C.PortaOn = true;
    C.PortaOnce = true;  // for the next note only
  }
  C.Changed.Porta = true;
  return text;
}

std::string SelectParam(MIDIChanState& C, bool isRPN, bool high, uint8_t value) {
  C.ParamIsRPN = isRPN;
  (high ? C.ParamMSB : C.ParamLSB) = value;
  C.DataMSB = 0;
  C.DataLSB = 0;
  if (!Hub().UsingSDIMM) return std::string();
  return std::string(isRPN ? "Set  RPN (" : "Set NRPN (") + (high ? "H" : "L") + ") to     " + NumText3(value);
}

void SelfDescribingController(uint8_t ch, uint8_t cc, uint8_t value) {
  const int32_t sysMode = Hub().SysMode;
  switch (cc) {
    case 71: SetMIDIChanFilterRes(ch, static_cast<float>(value > 64 ? (value - 64) * 2 : 0), 0); break;
    case 72: SetMIDIChanReleaseTime(ch, value, sysMode); break;
    case 73: SetMIDIChanAttackTime(ch, value, sysMode); break;
    case 74: SetMIDIChanFilterCutoff(ch, value, 0, true); break;
    case 75: SetMIDIChanDecayTime(ch, value); break;
    case 76: SetMIDIChanModSpeed(ch, value, 0); break;
    case 77: SetMIDIChanAutoModRange(ch, value); break;
    case 78: SetMIDIChanAutoModDelay(ch, value); break;
    case 126: SetMIDIChanMono(ch, true); break;
    case 127: SetMIDIChanMono(ch, false); break;
    default: break;
  }
}

}  // namespace

void ProcessControlChange(uint8_t ch, uint8_t cc, uint8_t value) {
  MainForm& H = Hub();
  ch &= 15;
  MIDIChanState& C = H.MIDIChan[ch];
  const uint8_t status = static_cast<uint8_t>(0xB0 + ch);
  // texts are built only while the message view is on
  const bool view = H.UsingSDIMM;
  std::string text;
  int32_t colour = kLightBlue;
  bool unsupported = false;

  switch (cc) {
    case 0:
      SetMIDIChanBank(ch, value, 255, false);
      if (view) text = "Set bank (MSB) to   " + NumText3(value) + H.MIDIMsgDetail;
      break;
    case 1:
      SetMIDIChanMod(ch, value);
      C.FreqDirty = true;
      if (value == 0) C.LFOValue = 0;
      if (view) text = "Set modulation to   " + ValPctText(value);
      break;
    case 2:
    case 4:
      if (value != 0) {
        unsupported = true;
        break;
      }
      if (cc == 2) {
        QELLoopStart(text, colour);
      } else {
        QELLoopEnd(text, colour);
      }
      break;
    case 5:
      text = PortaTime(C, value);
      break;
    case 6:
    case 38:
      (cc == 6 ? C.DataMSB : C.DataLSB) = value;
      ProcessDataEntry(ch);
      if (view) text = H.MIDIMsgDetail;
      colour = H.MsgLogColour;
      break;
    case 7:
      SetMIDIChanVol(ch, value, false);
      if (view) text = "Set volume to       " + ValPctText(value);
      break;
    case 10:
      SetMIDIChanPan(ch, value);
      if (view) text = "Set pan to          " + H.MIDIMsgDetail;
      break;
    case 11:
      SetMIDIChanExpression(ch, value, false);
      if (view) text = "Set expression to   " + ValPctText(value);
      break;
    case 32:
      SetMIDIChanBank(ch, 255, value, false);
      if (view) text = "Set bank (LSB) to   " + NumText3(value) + H.MIDIMsgDetail;
      break;
    case 64:
      if (value < 64) {
        C.Sustain = false;
        C.Changed.Sustain = true;
        MIDISustainRelease(ch);
        if (view) text = "Sustain OFF - Released " + H.MIDIMsgDetail;
      } else {
        C.Sustain = true;
        C.Changed.Sustain = true;
        if (view) text = "Sustain ON";
      }
      break;
    case 65:
      text = PortaSwitch(C, value);
      break;
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
    case 126:
    case 127:
      // these setters describe themselves
      ClearDetail();
      SelfDescribingController(ch, cc, value);
      if (view) text = H.MIDIMsgDetail;
      break;
    case 84:
      text = PortaControl(C, value);
      break;
    case 91:
      SetMIDIChanReverb(ch, static_cast<float>(value) / 127.0f, true, false);
      if (view) text = "Set reverb mix to   " + ValPctText(value);
      break;
    case 93:
      SetMIDIChanChorus(ch, static_cast<float>(value) / 127.0f, true, false);
      if (view) text = "Set chorus mix to   " + ValPctText(value);
      break;
    case 98:
    case 99:
    case 100:
    case 101:
      text = SelectParam(C, cc >= 100, cc == 99 || cc == 101, value);
      break;
    case 111:
    case 118:
      GlobalLoopStart(text, colour);
      break;
    case 116:
      SectionLoopStart(value, text, colour);
      break;
    case 117:
      SectionLoopEnd(text, colour);
      break;
    case 119:
      GlobalLoopEnd(text, colour);
      break;
    case 120:
      MIDISoundStopChan(ch);
      if (view) text = "All sound off";
      break;
    case 121:
      // the row goes first: the reset below describes nothing of its own
      if (H.UsingSDIMM) AddSDIQMessage(cc, value, status, ch, "Reset all controllers", kLightBlue);
      ResetMIDIChanControllers(ch);
      return;
    case 123:
      MIDINoteStopChan(ch);
      if (view) text = "All notes off";
      break;
    default:
      unsupported = true;
      break;
  }
  if (unsupported && view) {
    text = "Change controller   " + NumText3(cc) + "  to value " + NumText3(value) + " (Unsupported)";
    colour = kBlue;
  }
  if (H.UsingSDIMM) AddSDIQMessage(cc, value, status, ch, text, colour);
}

void SetMIDIChanVol(uint8_t ch, uint8_t value, bool UsingMO) {
  MIDIChanState& C = Hub().MIDIChan[ch & 15];
  if (value > 127) value = 127;
  if (UsingMO != C.MOVol) {
    C.VolPending = value;
    return;
  }
  C.Vol = VolCurveAt(value);
  C.Vol01 = static_cast<float>(value) / 127.0f;
  C.Changed.Vol = true;
  SortFMODChanGroupSecond(ch & 15);
}

void SetMIDIChanExpression(uint8_t ch, uint8_t value, bool UsingMO) {
  MIDIChanState& C = Hub().MIDIChan[ch & 15];
  if (value > 127) value = 127;
  if (UsingMO != C.MOExpr) {
    C.ExprPending = value;
    return;
  }
  C.Expr = VolCurveAt(value);
  C.Changed.Expr = true;
  C.Expr01 = static_cast<float>(value) / 127.0f;
  mixer::GroupSetVolume(GraphGroupFirst(ch & 15), C.Expr);
}

void SetMIDIChanPan(uint8_t ch, uint8_t value) {
  MainForm& H = Hub();
  MIDIChanState& C = H.MIDIChan[ch & 15];
  C.Changed.Pan = true;
  if (value == 255) {
    C.PanRandom = true;
    if (H.UsingSDIMM) H.MIDIMsgDetail = "random";
    return;
  }
  if (value > 127) value = 127;
  C.PanDirty = true;
  C.PanRandom = false;
  C.Pan = static_cast<float>(value) / 63.5f - 1.0f;
  if (!H.UsingSDIMM) return;
  if (value > 64) {
    H.MIDIMsgDetail = PadString(std::to_string(RoundToLong((C.Pan + 1.0f) * 50.0f)), " ", 3, false) + "% R";
  } else if (value < 63) {
    H.MIDIMsgDetail = PadString(std::to_string(RoundToLong((1.0f - C.Pan) * 50.0f)), " ", 3, false) + "% L";
  } else {
    H.MIDIMsgDetail = "     C";
  }
}

void SetMIDIChanMono(uint8_t ch, bool Mono) {
  MainForm& H = Hub();
  MIDINoteStopChan(ch & 15);
  H.MIDIChan[ch & 15].Mono = Mono;
  if (H.UsingSDIMM) H.MIDIMsgDetail += std::string("Set mode to ") + (Mono ? "monophonic" : "polyphonic");
}

float GetCCExpMult(float msb, float lsb, float r) {
  float x = msb / 64.0f;
  if (x < 2.0f) x += lsb / 128.0f;
  return static_cast<float>(std::exp(static_cast<double>((x - 1.0f) * r)));
}
