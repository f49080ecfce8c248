#include "output/MidiIn.h"

#include <vector>

#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/MidiDispatch.h"
#include "engine/NoteStartStop.h"
#include "engine/SysEx.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/JackTurnFileNotice.h"
#include "output/MidiOutSend.h"
#include "output/MidiSystemsLeftOut.h"
#include "platform/midiio/MidiInput.h"

namespace {

midiio::MidiInput& Input() {
  static midiio::MidiInput* input = [] {
    auto* in = new midiio::MidiInput();  // lives for the whole run: the port system may still call it at exit
    in->OnReceive = MIDIIn_Receive;
    in->OnError = MIDIIn_Error;
    return in;
  }();
  return *input;
}

std::string DeviceIDText(int32_t i) { return "[DeviceID  " + PadString(std::to_string(i), " ", 3, false) + "]"; }

void Untick() { SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked); }

// A byte above 127 where a data byte belongs, or no status byte at all, is not a MIDI message.
bool Malformed(const std::vector<uint8_t>& bytes) {
  if (bytes.empty() || bytes[0] < 0x80) return true;
  if (bytes[0] == 0xF0) return false;
  for (size_t i = 1; i < bytes.size(); ++i)
    if (bytes[i] > 127) return true;
  return false;
}

}  // namespace

void MIDIInInit() {
  SettingsForm& f = SF();
  midiio::MidiInput& in = Input();
  SetInfoText("Scanning for MIDI input devices...", true, true, true, true);
  int32_t n = in.DeviceCount();
  LogMIDISystemsLeftOut(in.LeftOut(), "MIDI input devices");
  LogUnusableJackTurnFile();
  if (n < 1) {
    LogText("No MIDI input devices found.");
    f.Chk("chkMIDIIn").SetEnabled(false);
    f.Cbo("cbMIDIInDevice").SetEnabled(false);
    return;
  }
  f.Chk("chkMIDIIn").SetEnabled(true);
  f.Cbo("cbMIDIInDevice").SetEnabled(true);
  LogIndentInc(std::to_string(n) + " MIDI input device" + (n == 1 ? "" : "s") + " found: ");
  ctl::ComboBox& list = f.Cbo("cbMIDIInDevice");
  list.Clear();
  for (int32_t i = 0; i < n; ++i) {
    LogIndentInc(DeviceIDText(i));
    int32_t number = 0;
    std::string description;
    if (!in.SelectDevice(i, number, description)) {
      LogText("ERROR " + std::to_string(number) + " (" + description + ")");
      list.AddItem("[ERROR: " + description + "]");
    } else {
      // what the port systems do not know reads 0
      LogText("ProductName:    " + in.ProductName());
      LogText("ManufacturerID: 0");
      LogText("ProductID:      0");
      LogText("MaxSysexSize:   0");
      LogText("DriverVersion:  0");
      list.AddItem(in.ProductName());
    }
    LogIndentDec("");
  }
  LogIndentDec("");
  list.SetListIndex(0);
  SetInfoText("", false, false, false, false);
}

void MIDIInOpen() {
  MainForm& H = Hub();
  SettingsForm& f = SF();
  midiio::MidiInput& in = Input();
  LogIndentInc("MIDIInOpen() - START");
  SetInfoText("Opening MIDI input port...", true, false, true, true);
  MIDIInClose();
  ctl::ComboBox& list = f.Cbo("cbMIDIInDevice");
  const int32_t index = list.ListIndex();
  const std::string entry = list.Text();

  const bool failedAtScan = entry.compare(0, 8, "[ERROR: ") == 0;
  bool mismatch = false;
  std::string current;
  if (index < 0 || index > in.DeviceCount() - 1) {
    current = "[Out of range]";
    mismatch = true;
  } else if (!failedAtScan) {
    int32_t number = 0;
    std::string description;
    current = in.SelectDevice(index, number, description) ? in.ProductName() : "";
    mismatch = current != entry;
  }
  if (mismatch) {
    LogText("ERROR: A device has been added or removed; mismatch between current and stored ProductName ('" +
            current + "' != '" + entry + "').");
    CustMsgBox(FormatLangText(GetLangMessage(4)), 48, 0, FormatLangText(GetLangMessage(5)));
    Untick();
    MIDIInInit();
    LogIndentDec("MIDIInOpen() - END");
    return;
  }
  if (failedAtScan) {
    LogText("Can't use device ID " + std::to_string(index) + " because an error was encountered at MIDIInInit(): " +
            entry);
    CustMsgBox(FormatLangText(GetLangMessage(6)) + "\r\n\r\n" + entry, 48, 0, FormatLangText(GetLangMessage(7)));
    Untick();
    MIDIInInit();
    LogIndentDec("MIDIInOpen() - END");
    return;
  }

  std::string error;
  if (in.Open(error)) {
    LogText("MIDIIn.HMidiDevice = " + std::to_string(in.Handle()) + " - Successfully initialised MIDI input device.");
    H.MIDIInIsOpen = true;
  } else {
    LogText("MIDIIn.HMidiDevice = 0 - Couldn't initialise MIDI input device!", true);
    LogText("(" + error + ")");
    CustMsgBox(FormatLangText(GetLangMessage(8)), 48, 0, FormatLangText(GetLangMessage(7)));
    Untick();
  }
  SortTmrGui(false);
  H.MIDIInRing.RingClear();
  SetInfoText("", false, false, false, false);
  LogIndentDec("MIDIInOpen() - END");
}

void MIDIInClose() {
  MainForm& H = Hub();
  if (H.MIDIInIsOpen) SetInfoText("Closing MIDI input port...", true, true, false, true);
  Input().Close();
  H.MIDIInIsOpen = false;
  MIDINoteStopAll(true);
  SortTmrGui(false);
  SetInfoText("", false, false, false, false);
}

void MIDIInPause() { Input().Pause(); }

void MIDIInResume() { Input().Resume(); }

void MIDIIn_Receive() {
  MainForm& H = Hub();
  if (!H.MIDIInIsOpen) return;
  midiio::MidiInput& in = Input();
  if (const uint64_t lost = in.TakeLostCount())
    LogText("WARNING: MIDI input: " + std::to_string(lost) + " message(s) lost - the input buffer was full.");
  std::vector<uint8_t> bytes, sysex;
  uint8_t status = 0, data1 = 0, data2 = 0;
  while (in.ReadMessage(status, data1, data2, bytes)) {
    in.DiscardMessage();
    if (Malformed(bytes)) {
      LogText("WARNING: MIDI input: malformed message dropped (" + BytesToHexString(bytes) + ").");
      continue;
    }
    H.MIDIInRing.RingIAWriteDM(data1, data2, status);
    if (status == 0xF0) {
      H.MIDIInRing.RingIKWriteBuffer(std::string(bytes.begin(), bytes.end()));
      if (H.UsingMIDIOutEcho && H.UsingMIDIOutSysEx) {
        SysExTextToBytes(std::string(bytes.begin(), bytes.end()), sysex, true, 1);
        MIDIOutSendSysEx(sysex, true);
      }
    } else if (status != 0xFF && H.UsingMIDIOutEcho) {
      MIDIOutSendShort(data1, data2, status);
    }
  }
}

void MIDIIn_Error(int32_t Number, const std::string& Description, const std::string& Source) {
  const std::string text = "#" + std::to_string(Number) + ": " + Description + " (Source: " + Source + ")";
  LogText("MIDI-IN ERROR " + text);
  CustMsgBox("Error " + text, 48, 0, FormatLangText(GetLangMessage(14)));
}

void ProcessMIDIInQueue() {
  MainForm& H = Hub();
  clsMIDIRingBuffer& ring = H.MIDIInRing;
  while (ring.RingIndexNumUsed() > 0) {
    uint8_t data1 = 0, data2 = 0, status = 0;
    ring.RingIAReadDM(data1, data2, status);
    if (status == 0xF0) {
      ProcessSysEx(data1, data2, true);
      continue;
    }
    if (H.UsingMIDIInMap && status >= 0x80 && status <= 0xEF)
      status = static_cast<uint8_t>((status & 0xF0) + H.MIDIInMap[status & 0x0F]);
    if (H.UsingMIDIInVelCurve && (status & 0xF0) == 0x90) data2 = H.MIDIInVelCurve[data2 & 127];
    ProcessMIDIMessage(data1, data2, status);
  }
}
