#include "output/MidiOut.h"

#include <vector>

#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "output/JackTurnFileNotice.h"
#include "output/MidiOutSend.h"
#include "output/MidiSystemsLeftOut.h"

namespace {

bool Ticked(const char* name) { return SF().Chk(name).Value() == ctl::vbChecked; }

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

std::string DeviceIDText(int32_t i) { return "[DeviceID  " + PadString(std::to_string(i), " ", 3, false) + "]"; }

void Untick(const char* name) { SF().Chk(name).SetValue(ctl::vbUnchecked); }

}  // namespace

midiio::MidiOutputList& MIDIOutDeviceList() {
  static midiio::MidiOutputList list;
  return list;
}

void MIDIOutInit() {
  SettingsForm& f = SF();
  midiio::MidiOutputList& devices = MIDIOutDeviceList();
  SetInfoText("Scanning for MIDI output devices...", true, true, true, true);
  devices.Refresh();
  int32_t n = devices.DeviceCount();
  LogMIDISystemsLeftOut(devices.LeftOut(), "MIDI output devices");
  LogUnusableJackTurnFile();
  if (n < 1) {
    LogText("No MIDI output devices found.");
    f.Chk("chkMIDIOut").SetEnabled(false);
    f.Cbo("cbMIDIOutDevice").SetEnabled(false);
    return;
  }
  f.Chk("chkMIDIOut").SetEnabled(true);
  f.Cbo("cbMIDIOutDevice").SetEnabled(true);
  LogIndentInc(std::to_string(n) + " MIDI output device" + (n == 1 ? "" : "s") + " found: ");
  ctl::ComboBox& list = f.Cbo("cbMIDIOutDevice");
  list.Clear();
  n = devices.DeviceCount();
  for (int32_t i = 0; i < n; ++i) {
    LogIndentInc(DeviceIDText(i));
    int32_t number = 0;
    std::string description;
    if (!devices.SelectDevice(i, number, description)) {
      LogText("ERROR " + std::to_string(number) + " (" + description + ")");
      list.AddItem("[ERROR: " + description + "]");
    } else {
      // what the port systems do not know reads 0
      LogText("ProductName:    " + devices.ProductName());
      LogText("ManufacturerID: 0");
      LogText("ProductID:      0");
      LogText("CanCache:       False");
      LogText("Notes:          0");
      LogText("Voices:         0");
      LogText("DeviceType:     0");
      LogText("DriverVersion:  0");
      list.AddItem(devices.ProductName());
    }
    LogIndentDec("");
  }
  LogIndentDec("");
  list.SetListIndex(0);
  SetInfoText("", false, false, false, false);
}

void midiOutOpen() {
  MainForm& H = Hub();
  SettingsForm& f = SF();
  LogIndentInc("MIDIOutOpen() - START");
  SetInfoText("Opening MIDI output port...", true, false, true, true);
  midiOutClose();
  ctl::ComboBox& list = f.Cbo("cbMIDIOutDevice");
  const int32_t index = list.ListIndex();
  const std::string entry = list.Text();
  midiio::MidiOutputList& devices = MIDIOutDeviceList();
  devices.Refresh();

  bool mismatch = false;
  std::string current;
  if (index < 0 || index > devices.DeviceCount() - 1) {
    current = "[Out of range]";
    mismatch = true;
  } else if (entry.compare(0, 8, "[ERROR: ") != 0) {
    int32_t number = 0;
    std::string description;
    current = devices.SelectDevice(index, number, description) ? devices.ProductName() : "";
    mismatch = current != entry;
  }
  if (mismatch) {
    LogText("ERROR: A device has been added or removed; mismatch between current and stored ProductName ('" +
            current + "' != '" + entry + "').");
    CustMsgBox(FormatLangText(GetLangMessage(9)), 48, 0, FormatLangText(GetLangMessage(10)));
    Untick("chkMIDIOut");
    MIDIOutInit();
    LogIndentDec("MIDIOutOpen() - END");
    return;
  }
  if (entry.compare(0, 8, "[ERROR: ") == 0) {
    LogText("Can't use device ID " + std::to_string(index) + " because an error was encountered at MIDIOutInit(): " +
            entry);
    CustMsgBox(FormatLangText(GetLangMessage(6)) + "\r\n\r\n" + entry, 48, 0, FormatLangText(GetLangMessage(11)));
    Untick("chkMIDIOut");
    MIDIOutInit();
    LogIndentDec("MIDIOutOpen() - END");
    return;
  }

  const int32_t r = MIDIOutOpenDevice(index);
  if (r == 0) {
    LogText("midiOutOpen returned 0 - Successfully initialised MIDI output device.");
    H.MIDIOutIsOpen = true;
  } else {
    const std::string t = MIDIOutErrorText(r);
    LogText("midiOutOpen returned " + std::to_string(r) + " - Couldn't open MIDI output device! midiOutErrorText: " + t,
            true);
    CustMsgBox(FormatLangText(GetLangMessage(12), t, "", false, true), 48, 0, FormatLangText(GetLangMessage(11)));
    Untick("chkMIDIOut");
  }
  SortUsingMIDIOut();
  H.MIDIOutRing.RingClear();
  SetInfoText("", false, false, false, false);
  LogIndentDec("MIDIOutOpen() - END");
}

void midiOutClose() {
  MainForm& H = Hub();
  if (!H.MIDIOutIsOpen) return;
  SetInfoText("Closing MIDI output port...", true, true, false, true);
  MIDIOutAllNotesOff();
  MIDIOutCloseDevice();
  H.MIDIOutIsOpen = false;
  SortUsingMIDIOut();
  SetInfoText("", false, false, false, false);
}

bool MIDIOutIsOpen() { return Hub().MIDIOutIsOpen; }

void SortUsingMIDIOut() {
  MainForm& H = Hub();
  H.UsingMIDIOutFile = Ticked("chkMIDIOutSendFile") && H.MIDIOutIsOpen;
  H.UsingMIDIOutEcho = Ticked("chkMIDIOutSendEcho") && H.MIDIOutIsOpen;
  LogText(std::string("SortUsingMIDIOut() - File: ") + TrueFalse(H.UsingMIDIOutFile) +
          ", Echo: " + TrueFalse(H.UsingMIDIOutEcho));
}

void MIDIOutAllNotesOff() {
  // a stop inside an update pass comes before that pass's flush: what the pass queued (a last note-on
  // among it) must not reach the device after the All Notes Off, or its note hangs there
  if (Hub().MIDIOutIsOpen) MIDIOutFlushRing();
  for (uint8_t ch = 0; ch < 16; ++ch) MIDIOutSendShort(123, 0, static_cast<uint8_t>(0xB0 + ch));
}

void MIDIOutFlushRing() {
  clsMIDIRingBuffer& ring = Hub().MIDIOutRing;
  std::vector<uint8_t> bytes;
  while (ring.RingIndexNumUsed() > 0) {
    uint8_t data1 = 0, data2 = 0, status = 0;
    ring.RingIAReadDM(data1, data2, status);
    if (status == 0xF0) {
      // the count, not the padded array: an empty text is no message at all
      const int32_t count = SysExTextToBytes(ring.RingIKReadBuffer(), bytes, false, 1);
      bytes.resize(static_cast<size_t>(count));
      MIDIOutSendSysEx(bytes, true);
    } else {
      MIDIOutSendShort(data1, data2, status);
    }
  }
}
