#include "engine/RpnNrpn.h"

#include <string>

#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/EnvelopeSetters.h"
#include "hub/MainForm.h"

void ProcessDataEntry(uint8_t ch) {
  MainForm& H = Hub();
  ch &= 15;
  MIDIChanState& C = H.MIDIChan[ch];
  const uint8_t high = C.DataMSB;
  const uint8_t low = C.DataLSB;
  if (H.UsingSDIMM)
    H.MIDIMsgDetail = std::string("Data entry: ") + (C.ParamIsRPN ? " RPN H" : "NRPN H") + PadNum3(C.ParamMSB) + ".L" +
                      PadNum3(C.ParamLSB) + ", value H" + PadNum3(high) + ".L" + PadNum3(low) + " - ";

  bool matched = true;
  if (C.ParamIsRPN) {
    if (C.ParamMSB == 0 && C.ParamLSB == 0) {
      // semitones and cents, passed in octaves
      SetMIDIChanBendRange(ch, (static_cast<float>(high) + static_cast<float>(low) / 100.0f) / 12.0f);
    } else if (C.ParamMSB == 0 && C.ParamLSB == 5) {
      SetMIDIChanModRange(ch, high, low);
    } else {
      matched = false;
    }
  } else if (C.ParamMSB == 1) {
    switch (C.ParamLSB) {
      case 0x08: SetMIDIChanModSpeed(ch, high, low); break;
      case 0x09: SetMIDIChanAutoModRange(ch, high); break;
      case 0x0A: SetMIDIChanAutoModDelay(ch, high); break;
      case 0x20: SetMIDIChanFilterCutoff(ch, high, low, true); break;
      case 0x21: SetMIDIChanFilterRes(ch, static_cast<float>(high > 64 ? (high - 64) * 2 : 0), low); break;
      case 0x63: SetMIDIChanAttackTime(ch, high, H.SysMode); break;
      case 0x64: SetMIDIChanDecayTime(ch, high); break;
      case 0x66: SetMIDIChanReleaseTime(ch, high, H.SysMode); break;
      default: matched = false; break;
    }
  } else {
    matched = false;
  }

  if (!H.UsingSDIMM) return;
  if (matched) {
    H.MsgLogColour = 0xFFFF;  // also when a setting refused the value
  } else {
    H.MIDIMsgDetail += "(Unsupported)";
    H.MsgLogColour = 0x5A5A;
  }
}
