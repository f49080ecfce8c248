#include "engine/SysEx.h"

#include <algorithm>

#include "core/NumberText.h"
#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/ChannelState.h"
#include "engine/Controllers.h"
#include "engine/EnvelopeSetters.h"
#include "engine/GSDisplay.h"
#include "engine/MidiText.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/StdMidiOut.h"
#include "engine/SynthTables.h"
#include "hub/MainForm.h"
#include "output/MidiOutSend.h"
#include "ui/main/MessageQueue.h"
#include "ui/main/NumberStrings.h"

namespace {

constexpr uint8_t kNoChannel = 16;

void ClearDetail() {
  if (Hub().UsingSDIMM) Hub().MIDIMsgDetail.clear();
}

const std::string& Detail() { return Hub().MIDIMsgDetail; }

std::string PercOrTone(uint8_t ch) { return Hub().MIDIChan[ch].IsPerc ? "percussion" : "tone"; }

// Reset messages: every sound stops, the channels return to their defaults, then the mode is set.
void SystemReset(int32_t mode) {
  MIDISoundStopAll();
  ResetMIDIArrays();
  SetSysMode(mode);
}

// GS part number x (low nibble) to MIDI channel: part 0 is the drum part on channel 9.
uint8_t GSPartChannel(uint8_t x) {
  if (x == 0) return 9;
  if (x <= 9) return static_cast<uint8_t>(x - 1);
  return x;
}

// The part parameters that GS and XG share, each applied the same way; the two families differ only in
// their address bytes, the highest percussion mode, the volume text and the time scaling.
enum class PartParam { Mono, PercMode, Volume, Pan, Chorus, Reverb, ModSpeed, AutoModRange, AutoModDelay,
                       Cutoff, Resonance, Attack, Decay, Release, None };

struct Family {
  const char* tag;      // "[GS] " or "[XG] "
  uint8_t lastPercMode; // mode values 1..lastPercMode make the part percussion
  bool volumeAsPct;     // XG shows the volume as a percentage, GS as the value
  int32_t timeScaling;  // attack and release scaling: 0 GS, 1 XG
};

bool ApplyPartParam(const Family& f, PartParam p, uint8_t ch, uint8_t v, std::string& d) {
  const std::string tag = f.tag;
  switch (p) {
    case PartParam::PercMode:
      if (v == 0) SetMIDIChanIsPerc(ch, false, true, false);
      if (v >= 1 && v <= f.lastPercMode) SetMIDIChanIsPerc(ch, true, true, false);
      d = tag + "Channel plays " + PercOrTone(ch);
      return true;
    case PartParam::Volume:
      SetMIDIChanVol(ch, v, false);
      d = tag + "Set volume to " + (f.volumeAsPct ? ValPctText(v) : NumText3(v));
      return true;
    case PartParam::Pan:
      SetMIDIChanPan(ch, v == 0 ? 255 : v);  // 0 is a random pan
      d = tag + "Set pan to " + Detail();
      return true;
    case PartParam::Chorus:
      SetMIDIChanChorus(ch, static_cast<float>(v) / 127.0f, true, false);
      d = tag + "Set chorus mix to " + ValPctText(v);
      return true;
    case PartParam::Reverb:
      SetMIDIChanReverb(ch, static_cast<float>(v) / 127.0f, true, false);
      d = tag + "Set reverb mix to " + ValPctText(v);
      return true;
    case PartParam::None:
      d = tag + "(Unsupported)";
      return false;
    default:
      break;
  }
  // the rest describe themselves
  ClearDetail();
  switch (p) {
    case PartParam::Mono: SetMIDIChanMono(ch, v == 0); break;
    case PartParam::ModSpeed: SetMIDIChanModSpeed(ch, v, 0); break;
    case PartParam::AutoModRange: SetMIDIChanAutoModRange(ch, v); break;
    case PartParam::AutoModDelay: SetMIDIChanAutoModDelay(ch, v); break;
    case PartParam::Cutoff: SetMIDIChanFilterCutoff(ch, v, 0, true); break;
    case PartParam::Resonance: SetMIDIChanFilterRes(ch, v, 0); break;
    case PartParam::Attack: SetMIDIChanAttackTime(ch, v, f.timeScaling); break;
    case PartParam::Decay: SetMIDIChanDecayTime(ch, v); break;
    case PartParam::Release: SetMIDIChanReleaseTime(ch, v, f.timeScaling); break;
    default: break;
  }
  d = tag + Detail();
  return true;
}

constexpr Family kGS{"[GS] ", 2, false, 0};
constexpr Family kXG{"[XG] ", 3, true, 1};

PartParam GSPartParamAt(uint8_t a) {
  switch (a) {
    case 0x13: return PartParam::Mono;
    case 0x15: return PartParam::PercMode;
    case 0x19: return PartParam::Volume;
    case 0x1C: return PartParam::Pan;
    case 0x21: return PartParam::Chorus;
    case 0x22: return PartParam::Reverb;
    case 0x30: return PartParam::ModSpeed;
    case 0x31: return PartParam::AutoModRange;
    case 0x32: return PartParam::Cutoff;
    case 0x33: return PartParam::Resonance;
    case 0x34: return PartParam::Attack;
    case 0x35: return PartParam::Decay;
    case 0x36: return PartParam::Release;
    case 0x37: return PartParam::AutoModDelay;
    default: return PartParam::None;
  }
}

PartParam XGPartParamAt(uint8_t a) {
  switch (a) {
    case 0x05: return PartParam::Mono;
    case 0x07: return PartParam::PercMode;
    case 0x0B: return PartParam::Volume;
    case 0x0E: return PartParam::Pan;
    case 0x12: return PartParam::Chorus;
    case 0x13: return PartParam::Reverb;
    case 0x15: return PartParam::ModSpeed;
    case 0x16: return PartParam::AutoModRange;
    case 0x17: return PartParam::AutoModDelay;
    case 0x18: return PartParam::Cutoff;
    case 0x19: return PartParam::Resonance;
    case 0x1A: return PartParam::Attack;
    case 0x1B: return PartParam::Decay;
    case 0x1C: return PartParam::Release;
    default: return PartParam::None;
  }
}

bool GSPartParameter(uint8_t ch, uint8_t p, uint8_t v, uint8_t program, std::string& d) {
  if (p == 0x00) {
    SetMIDIChanBank(ch, v, 0, false);
    SetMIDIChanProgNum(ch, program, false);
    d = "[GS] Bank MSB " + NumText3(v) + ", inst " + Detail();
    return true;
  }
  return ApplyPartParam(kGS, GSPartParamAt(p), ch, v, d);
}

bool GSControllerSetting(uint8_t ch, uint8_t p, uint8_t v, std::string& d) {
  const MIDIChanState& C = Hub().MIDIChan[ch];
  switch (p) {
    case 0x04:
      SetMIDIChanGSPitchDepth(ch, v);
      d = "[GS] Send " + std::to_string(RoundToLong(C.Inst.ModToFreq * 100.0f)) + "% of modulation to frequency.";
      return true;
    case 0x06:
      SetMIDIChanGSAmpDepth(ch, v);
      d = "[GS] Send " + std::to_string(RoundToLong(C.Inst.ModToVol * 100.0f)) + "% of modulation to volume.";
      return true;
    case 0x10:
      ClearDetail();
      // the GS range is 40h..58h (0 to 24 semitones); lower values count as 0
      SetMIDIChanBendRange(ch, static_cast<float>(v > 64 ? v - 64 : 0) / 12.0f);
      d = "[GS] " + Detail();
      return true;
    default:
      d = "[GS] (Unsupported)";
      return false;
  }
}

bool XGPartParameter(uint8_t ch, uint8_t p, uint8_t v, std::string& d) {
  switch (p) {
    case 0x01:
      SetMIDIChanBank(ch, v, 255, false);
      d = "[XG] Set bank (MSB) to " + NumText3(v) + Detail();
      return true;
    case 0x02:
      SetMIDIChanBank(ch, 255, v, false);
      d = "[XG] Set bank (LSB) to " + NumText3(v) + Detail();
      return true;
    case 0x03:
      SetMIDIChanProgNum(ch, v, false);
      d = "[XG] Set inst to " + Detail();
      return true;
    default:
      return ApplyPartParam(kXG, XGPartParamAt(p), ch, v, d);
  }
}

// Maker, device and model as one group, then every further byte after a blank.
std::string SysExHexText(const std::vector<uint8_t>& bytes, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; i++) {
    if (i >= 3) text += ' ';
    text += Hex2(bytes[static_cast<size_t>(i)]);
    if (i == 2) text += ' ';
  }
  return text;
}

}  // namespace

void ByteArrayRemoveHead(std::vector<uint8_t>& bytes, int32_t n, int32_t length, int32_t MinLen) {
  const int32_t k = length - n + 1;
  if (n < 0 || k < 0) return;
  const int32_t last = std::min<int32_t>(length, static_cast<int32_t>(bytes.size()) - 1);
  for (int32_t i = n; i <= last; i++) bytes[static_cast<size_t>(i - n)] = bytes[static_cast<size_t>(i)];
  const int32_t size = std::max(k, MinLen);
  bytes.resize(static_cast<size_t>(size));
  const int32_t zeroEnd = std::min(std::min(MinLen, k + n), size);
  for (int32_t i = k; i < zeroEnd; i++) bytes[static_cast<size_t>(i)] = 0;
}

void ProcessSysEx(uint8_t Data1, uint8_t Data2, bool Live) {
  MainForm& H = Hub();
  std::vector<uint8_t> bytes;
  int32_t count = SysExTextToBytes(Live ? LiveReadBufferText() : CurrentEventText(), bytes, false, 7);
  while (count > 0 && bytes[0] == 0xF0) {
    count--;
    if (count == 0) break;
    ByteArrayRemoveHead(bytes, 1, count, 7);
  }
  if (count == 0) {
    if (H.UsingSDIMM)
      AddSDIQMessage(Data1, Data2, 0xF0, kNoChannel, "SYSEX:" + std::string(25, ' ') + "- BAD MIDI: MISSING DATA BYTES",
                     0x5A5A);
    return;
  }
  if (H.UsingStdMIDI) StdMIDIWriteSysEx(bytes);

  bool recognised = true;
  bool handled = false;
  uint8_t channel = kNoChannel;
  std::string description;
  if (bytes[0] == 0x41 && bytes[3] == 0x12 && bytes[2] == 0x42) {
    handled = ProcessSysExGS(bytes, channel, description);
  } else if (bytes[0] == 0x41 && bytes[3] == 0x12 && bytes[2] == 0x45) {
    handled = ProcessSysExGSLCD(bytes, count, description);
  } else if (bytes[0] == 0x43 && (bytes[1] >> 4) == 1) {
    handled = ProcessSysExXG(bytes, channel, description);
  } else if (bytes[0] == 0x7E && bytes[1] == 0x7F && bytes[2] != 0) {
    SystemReset(0);
    handled = true;
    description = "[GM] Reset";
  } else {
    recognised = false;
  }

  if (!H.UsingSDIMM) return;
  const std::string hex = PadString(SysExHexText(bytes, count), " ", 22, true);
  if (recognised) {
    AddSDIQMessage(Data1, Data2, 0xF0, channel, "SYSEX: " + hex + " " + description, handled ? 0xFFFF : 0x5A5A);
  } else {
    AddSDIQMessage(Data1, Data2, 0xF0, kNoChannel, "SYSEX: " + hex + " " + " - (Unsupported)", 0x5A5A);
  }
}

bool ProcessSysExGS(const std::vector<uint8_t>& bytes, uint8_t& channel, std::string& description) {
  const uint8_t a1 = SysExByte(bytes, 4), a2 = SysExByte(bytes, 5), a3 = SysExByte(bytes, 6);
  const uint8_t v = SysExByte(bytes, 7);
  channel = kNoChannel;
  if ((a1 == 0x40 && (a2 >> 4) == 0) || a1 == 0x00) {
    if (a2 == 0 && a3 == 0x7F) {
      SystemReset(0);
      description = "[GS] Reset";
      return true;
    }
    description = "[GS] (Unsupported)";
    return false;
  }
  if (a1 == 0x40) {
    const uint8_t group = a2 >> 4;
    if (group != 1 && group != 2 && group != 4) {
      description = "[GS] (Unsupported)";
      return false;
    }
    const uint8_t ch = GSPartChannel(a2 & 0x0F);
    channel = ch;
    const uint8_t program = SysExByte(bytes, 8);
    if (v > 127 || (group == 1 && a3 == 0x00 && program > 127)) {
      // data bytes are 7-bit: a larger one is a damaged message and changes nothing
      description = "[GS] BAD MIDI: CORRUPTED MESSAGE - Data > 127";
      return false;
    }
    if (group == 1) return GSPartParameter(ch, a3, v, program, description);
    if (group == 2) return GSControllerSetting(ch, a3, v, description);
    if (a3 != 0x00) {
      description = "[GS] (Unsupported)";
      return false;
    }
    SetMIDIChanBank(ch, 255, v, false);  // tone map: bank LSB
    description = "[GS] Set bank (LSB) to " + NumText3(v) + Detail();
    return true;
  }
  if (a1 == 0x41) {
    if ((a2 & 0x0F) != 7 || a3 > 127) {
      description = "[GS] [Perc] (Unsupported)";
      return false;
    }
    // drum setup (the map number is ignored): does a note off end this drum?
    Hub().PercRxNoteOff[a3] = v != 0;
    description = std::string("[GS] [Perc] Rx.Note Off: ") + (v != 0 ? "YES" : " NO") + " for " + NoteNameLog(a3) +
                  " (" + Hub().PercNames[a3] + ")";
    return true;
  }
  description = "[GS] (Unsupported)";
  return false;
}

bool ProcessSysExXG(const std::vector<uint8_t>& bytes, uint8_t& channel, std::string& description) {
  const uint8_t a1 = SysExByte(bytes, 3), a2 = SysExByte(bytes, 4), a3 = SysExByte(bytes, 5);
  const uint8_t v = SysExByte(bytes, 6);
  channel = kNoChannel;
  if (a1 == 0) {
    if (a2 == 0 && a3 == 0x7E && v == 0) {
      SystemReset(1);
      description = "[XG] Reset";
      return true;
    }
    description = "[XG] (Unsupported)";
    return false;
  }
  if (a1 != 8) {
    description = "[XG] (Unsupported)";
    return false;
  }
  if (a2 > 15) {
    description = "[XG] (Unsupported: Channel " + std::to_string(a2 + 1) + " > 16)";
    return false;
  }
  channel = a2;
  if (v > 127) {
    description = "[XG] BAD MIDI: CORRUPTED MESSAGE - Data > 127";
    return false;
  }
  return XGPartParameter(a2, a3, v, description);
}
