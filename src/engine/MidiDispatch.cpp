#include "engine/MidiDispatch.h"

#include <string>
#include <vector>

#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/Controllers.h"
#include "engine/MidiText.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/StdMidiOut.h"
#include "engine/SynthTables.h"
#include "engine/SysEx.h"
#include "hub/MainForm.h"
#include "output/MidiOutSend.h"
#include "ui/main/MessageQueue.h"
#include "ui/main/NumberStrings.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kMagenta = 0xFF00FF;
constexpr int32_t kOlive = 0x5A5A;
constexpr int32_t kRed = 0xFF;
constexpr uint8_t kNoChannel = 16;

std::string BadDataText(const char* which, uint8_t value) {
  return std::string("  - BAD MIDI: CORRUPTED MESSAGE - ") + which + " > 127 (= " + NumText3(value) + ")";
}

void NoteOff(uint8_t ch, uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MainForm& H = Hub();
  const bool describe = MIDINoteStop(ch, Data1, true);
  // 80h rows are left out while the sustain release sends its burst of note offs
  const bool wanted = Status >= 0x90 || H.DescribeSingleNotes;
  if (H.UsingSDIMM && describe && H.SDIQShowNotes && wanted)
    AddSDIQMessage(Data1, Data2, Status, ch, std::string("Note off ") + NoteNameLog(Data1) + H.MIDIMsgDetail,
                   H.MsgLogColour);
}

void PitchBend(uint8_t ch, uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MainForm& H = Hub();
  MIDIChanState& C = H.MIDIChan[ch];
  const int32_t raw = Data2 * 128 + Data1 - 8192;
  C.BendPos = static_cast<float>(raw) / 8192.0f;
  SortMIDIChanBend(ch);
  if (H.UsingSDIMM) {
    const float semitones = C.BendRange * C.BendPos * 12.0f;
    AddSDIQMessage(Data1, Data2, Status, ch,
                   "Pitch-bend to     " + PadString(std::to_string(raw), " ", 5, false) + "  (" +
                       PadString(FormatFixed(semitones, 2), " ", 6, false) + " semitones)",
                   kMagenta);
  }
}

void Unrecognised(uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MainForm& H = Hub();
  if (!H.UsingSDIMM) return;
  std::string buffer = H.MIDIInIsOpen ? LiveReadBufferText() : CurrentEventText();
  AddSDIQMessage(Data1, Data2, Status, kNoChannel, "(Unrecognised) - Buffer: " + DecodeCp1252(buffer), kOlive);
}

void ShowRealtime(uint8_t Data1, uint8_t Data2, uint8_t Status, const char* text) {
  if (Hub().UsingSDIMM) AddSDIQMessage(Data1, Data2, Status, kNoChannel, text, kOlive);
}

// The copy for the MIDI output: queued for the flush after the update pass, or sent at once while a
// seek replays events (notes are not sent then).
void CopyToMIDIOut(uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MainForm& H = Hub();
  if (!H.UsingMIDIOutFile) return;
  if (Status == 0xF0) {
    if (!H.UsingMIDIOutSysEx) return;
    // the song keeps the message's own F0h; the output adds the framing, so it goes
    std::string text = CurrentEventText();
    if (!text.empty() && static_cast<uint8_t>(text[0]) == 0xF0) text.erase(0, 1);
    if (H.Seeking) {
      std::vector<uint8_t> bytes;
      SysExTextToBytes(text, bytes, false, 1);
      MIDIOutSendSysEx(bytes, true);
    } else {
      H.MIDIOutRing.RingIAWriteDM(0, 0, 0xF0);
      H.MIDIOutRing.RingIKWriteBuffer(text);
    }
    return;
  }
  if (Status == 0xFF) return;
  if (H.Seeking) {
    if (Status >= 0x80 && Status <= 0x9F) return;
    MIDIOutSendShort(Data1, Data2, Status);
  } else {
    H.MIDIOutRing.RingIAWriteDM(Data1, Data2, Status);
  }
}

}  // namespace

void ProcessMIDIMessage(uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MainForm& H = Hub();
  if (H.UsingStdMIDI && Status != 0xF0) StdMIDIWriteShort(Status, Data1, Data2);

  const uint8_t ch = Status & 0x0F;
  switch (Status & 0xF0) {
    case 0x90:
      if (Data2 > 0) {
        MIDINoteStart(ch, Data1, Data2);
      } else {
        NoteOff(ch, Data1, Data2, Status);
      }
      break;
    case 0x80:
      NoteOff(ch, Data1, Data2, Status);
      break;
    case 0xE0:
      if (Data1 > 127 || Data2 > 127) {
        // a bend outside -8192..8191 would push the pitch out of its range: dropped whole
        if (H.UsingSDIMM)
          AddSDIQMessage(Data1, Data2, Status, ch,
                         "Pitch-bend        " + BadDataText(Data1 > 127 ? "Data1" : "Data2",
                                                            Data1 > 127 ? Data1 : Data2),
                         kRed);
        return;
      }
      PitchBend(ch, Data1, Data2, Status);
      break;
    case 0xD0:
      if (Data1 > 127) {
        if (H.UsingSDIMM)
          AddSDIQMessage(Data1, Data2, Status, ch, "Set channel aftertouch" + BadDataText("Data1", Data1), kRed);
        return;
      }
      SetMIDIChanAftertouch(ch, Data1);
      if (H.UsingSDIMM)
        AddSDIQMessage(Data1, Data2, Status, ch, "Set channel aftertouch to " + ValPctText(Data1), kWhite);
      break;
    case 0xA0:
      if (Data1 > 127 || Data2 > 127) {
        if (H.UsingSDIMM)
          AddSDIQMessage(Data1, Data2, Status, ch,
                         std::string("NOTE AFTERTOUCH: Note ") + NoteNameLog(Data1) +
                             BadDataText(Data1 > 127 ? "Data1" : "Data2", Data1 > 127 ? Data1 : Data2),
                         kRed);
        return;
      }
      H.MIDIChan[ch].NoteAftertouch[Data1] = static_cast<float>(Data2) / 127.0f;
      if (H.UsingSDIMM)
        AddSDIQMessage(Data1, Data2, Status, ch,
                       std::string("NOTE AFTERTOUCH: Note ") + NoteNameLog(Data1) + " to " + ValPctText(Data2),
                       kWhite);
      break;
    case 0xB0:
      if (Data2 > 127) {
        if (H.UsingSDIMM)
          AddSDIQMessage(Data1, Data2, Status, ch,
                         "Change controller   " + NumText3(Data1) + "  - BAD MIDI: CORRUPTED MESSAGE - Data2 > 127 (= " +
                             NumText3(Data2) + ")",
                         kRed);
        return;
      }
      ProcessControlChange(ch, Data1, Data2);
      break;
    case 0xC0:
      if (Data1 > 127) {
        if (H.UsingSDIMM)
          AddSDIQMessage(Data1, Data2, Status, ch,
                         "Set instrument to   " + NumText3(Data1) + "  - BAD MIDI: CORRUPTED MESSAGE - Data1 > 127",
                         kRed);
        return;
      }
      SetMIDIChanProgNum(ch, Data1, false);
      if (H.UsingSDIMM) AddSDIQMessage(Data1, Data2, Status, ch, "Set instrument to   " + H.MIDIMsgDetail, kWhite);
      break;
    default:
      switch (Status) {
        case 0xF0:
          ProcessSysEx(Data1, Data2, false);
          break;
        case 0xFA:
          ShowRealtime(Data1, Data2, Status, "[Live] MIDI Start                       (Unsupported)");
          break;
        case 0xFB:
          ShowRealtime(Data1, Data2, Status, "[Live] MIDI Continue                    (Unsupported)");
          break;
        case 0xFC:
          ShowRealtime(Data1, Data2, Status, "[Live] MIDI Stop                        (Unsupported)");
          break;
        case 0xFF:
          ShowMetaEvent(Data1, Data2, Status);
          break;
        default:
          Unrecognised(Data1, Data2, Status);
          break;
      }
      break;
  }
  CopyToMIDIOut(Data1, Data2, Status);
}

void SetMIDIChanAftertouch(uint8_t ch, uint8_t value) {
  MIDIChanState& C = Hub().MIDIChan[ch & 15];
  C.Aftertouch = static_cast<float>(value) / 127.0f;
  C.Changed.Aftertouch = true;
}

void ShowMetaEvent(uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MainForm& H = Hub();
  if (!H.UsingSDIMM) return;
  const std::string text = CurrentEventText();
  const uint8_t track = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
  const std::string data = text.size() > 1 ? text.substr(1) : std::string();
  const char* label = nullptr;
  std::string shown;
  switch (Data1) {
    case 0x00:
      label = "[Seq.Number]";
      if (data.size() < 2) {
        shown = "BAD MIDI: MISSING DATA BYTES";
      } else {
        shown = std::to_string(static_cast<uint8_t>(data[0]) * 256 + static_cast<uint8_t>(data[1]));
      }
      break;
    case 0x01: label = "[Misc. text]"; break;
    case 0x02: label = " [Copyright]"; break;
    case 0x03: label = "[Track Name]"; break;
    case 0x04: label = "[Inst. Name]"; break;
    case 0x05: label = "    [Lyrics]"; break;
    case 0x06: label = "    [Marker]"; break;
    case 0x07: label = " [Cue point]"; break;
    case 0x20:
      label = " [Ch prefix]";
      shown = "All following meta data applies to channel " + std::to_string(Data2 + 1);
      break;
    case 0x2F:
    case 0x51:
      return;  // end of track and tempo get no row
    case 0x7F: label = " [Seq.Spec.]"; break;
    default: label = "[(Unrecog.)]"; break;
  }
  if (Data1 != 0x00 && Data1 != 0x20) shown = DecodeCp1252(data);
  AddSDIQMessage(Data1, Data2, Status, kNoChannel,
                 "Meta [Track" + NumText3(track) + "] " + label + ": " + shown, kWhite);
}
