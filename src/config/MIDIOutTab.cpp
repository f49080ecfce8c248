#include "config/MIDIOutTab.h"

#include "config/HoverHelp.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "output/MidiOut.h"
#include "output/MidiOutSend.h"

namespace {

const std::vector<std::vector<uint8_t>> kResetBytes = {
    {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7},                          // 1 GM Off
    {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},                          // 2 GM1 Reset
    {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7},                          // 3 GM2 Reset
    {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},  // 4 GS Reset
    {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7},  // 5 88 Reset
    {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},              // 6 XG Reset
};

bool Ticked(const char* name) { return SF().Chk(name).Value() == ctl::vbChecked; }

std::string ResetListText(int32_t type) {
  return FormatLangText(SF().Cbo("cbMIDIOutResetTrans").List(type), "", "", false, true);
}

void chkMIDIOutReset_Click() {
  if (Ticked("chkMIDIOutReset"))
    ApplyMIDIOutResetType();
  else
    SetUsingMIDIOutReset(-1);
}

void chkMIDIOutSendSysEx_Click() {
  SetUsingMIDIOutSysEx(Ticked("chkMIDIOutSendSysEx"));
  const int32_t type = SF().Cbo("cbMIDIOutResetTrans").ListIndex();
  if (!Ticked("chkMIDIOutSendSysEx") && Ticked("chkMIDIOutReset") && type >= 1) {
    SF().Chk("chkMIDIOutReset").SetValue(ctl::vbUnchecked);
    CustMsgBox(FormatLangText(GetLangMessage(33), ResetListText(type)), 64, 0, GetLangMessage(34));
  }
}

void cbMIDIOutResetTrans_Click() {
  if (Hub().ProgramIsStarting || !SF().Enabled()) return;
  ApplyMIDIOutResetType();
  ShowMIDIOutResetHelp();
}

}  // namespace

void SetUsingMIDIOutReset(int32_t UsingResetType) {
  LogText("UsingMIDIOutReset -> " + std::to_string(UsingResetType));
  Hub().UsingMIDIOutReset = UsingResetType;
}

int32_t GetUsingMIDIOutReset() { return Hub().UsingMIDIOutReset; }

void GetMIDIOutResetBytes(int32_t ResetType, std::vector<uint8_t>& Bytes) {
  if (ResetType < 1 || ResetType > 6) return;
  Bytes = kResetBytes[static_cast<size_t>(ResetType - 1)];
}

std::string GetUsingMIDIOutResetBytesHexString(int32_t UsingResetType) {
  std::vector<uint8_t> bytes;
  GetMIDIOutResetBytes(UsingResetType, bytes);
  return BytesToHexString(bytes);
}

void ApplyMIDIOutResetType() {
  SettingsForm& f = SF();
  const int32_t type = f.Cbo("cbMIDIOutResetTrans").ListIndex();
  if (type >= 1 && !Ticked("chkMIDIOutSendSysEx")) {
    if (Ticked("chkMIDIOutReset")) f.Chk("chkMIDIOutReset").SetValue(ctl::vbUnchecked);
    if (Hub().UsingMIDIOutReset != -1) SetUsingMIDIOutReset(-1);
    CustMsgBox(FormatLangText(GetLangMessage(35), ResetListText(type)), 64, 0, GetLangMessage(36));
    return;
  }
  if (!Ticked("chkMIDIOutReset")) {
    // ticking the box comes back here through its click; the type is then put in force there
    f.Chk("chkMIDIOutReset").SetValue(ctl::vbChecked);
    return;
  }
  SetUsingMIDIOutReset(type);
}

void ShowMIDIOutResetHelp() {
  SettingsForm& f = SF();
  ctl::ComboBox& list = f.Cbo("cbMIDIOutResetTrans");
  const std::string& tag = list.Tag();
  std::string text;
  const int32_t type = list.ListIndex();
  if (Hub().TranslatorMode) {
    text = FormatLangText(tag, "", "", false, true);
  } else if (type <= 0) {
    const auto last = tag.rfind('|');
    text = FormatLangText(tag, "", "", true, false) + FormatLangText(last == std::string::npos ? "" : tag.substr(last + 1));
  } else {
    std::string filled = tag;
    ReplaceIfPresent(filled, "%a", ResetListText(type));
    ReplaceIfPresent(filled, "%b", GetUsingMIDIOutResetBytesHexString(type));
    const auto last = filled.rfind('|');
    if (last != std::string::npos) filled.erase(last);
    text = FormatLangText(filled, "", "", false, true);
  }
  ShowInfoText(text);
}

void BuildMIDIOutTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmMIDIOut", "");
  auto& enable = f.AddCheck(
      "chkMIDIOut", "&Enable MIDI output", 0, &frm,
      "Transmits MIDI messages to a separate MIDI device, in addition to playing them. For example, if you select "
      "'(No sound output)' on the 'Sound system' tab, you can listen to a MIDI file on a different synth while "
      "watching Korvil's visualisations.");
  f.AddLabel("lblMIDIOutDevice", "MIDI output device to use:", &frm);
  auto& device = f.AddCombo("cbMIDIOutDevice", &frm);
  auto& refresh = f.AddButton("cmdMIDIOutDeviceRefresh", "< &Refresh", &frm,
                              "Re-makes the list of MIDI output devices so that you can e.g. choose a device that you "
                              "connected after Korvil started running.\\n\\nWARNING: MIDI output will be disabled.");
  auto& sendFile = f.AddCheck(
      "chkMIDIOutSendFile", "Send &file playback", 1, &frm,
      "Also known as 'MIDI-out'.\\nWhile a MIDI file is playing, the messages are also transmitted to the MIDI "
      "device. Even messages that Korvil doesn't support are transmitted. Muting a MIDI channel or manually "
      "overriding any controls on the main window doesn't affect any messages being transmitted to the MIDI "
      "device.");
  auto& sendEcho = f.AddCheck(
      "chkMIDIOutSendEcho", "Echo &live MIDI input", 0, &frm,
      "Also known as 'MIDI-thru'.\\nIf 'Enable MIDI input' is also ticked, messages received from that MIDI input "
      "device will also be transmitted to this MIDI output device. Even messages that Korvil doesn't support are "
      "transmitted.");
  auto& sysEx = f.AddCheck("chkMIDIOutSendSysEx", "Send SysE&x messages", 1, &frm,
                           "Allows System-Exclusive messages (either received from live MIDI input, or played from "
                           "a MIDI file) to be transmitted to the MIDI output device.");
  auto& reset = f.AddCheck("chkMIDIOutReset", "Send \"Rese&t\" at start of playback:", 0, &frm);
  auto& list = f.AddCombo("cbMIDIOutResetTrans", &frm,
                          "Ensures that the external MIDI synth starts with its default settings, as expected, when a "
                          "MIDI starts playing on Korvil. It prevents e.g. pitch-bends or volumes being left over "
                          "from a previously-played MIDI.\\n|\\n'%a' SysEx: %b|'CCs & insts': Sends 'Reset All "
                          "Controllers', volume, pan, bend & sensitivity, reverb, chorus, Grand Piano on bank "
                          "H000.L000.");
  for (const char* e : {"CCs & insts", "GM Off", "GM1 Reset", "GM2 Reset", "GS Reset", "88 Reset", "XG Reset"})
    list.AddItem(e);

  enable.Click = [&enable] {
    if (enable.Value() == ctl::vbChecked)
      midiOutOpen();
    else
      midiOutClose();
  };
  device.Click = [&enable] {
    if (enable.Value() == ctl::vbChecked) midiOutOpen();
  };
  refresh.Click = [&enable] {
    enable.SetValue(ctl::vbUnchecked);
    MIDIOutInit();
  };
  sendFile.Click = [] { SortUsingMIDIOut(); };
  sendEcho.Click = [] { SortUsingMIDIOut(); };
  sysEx.Click = [] { chkMIDIOutSendSysEx_Click(); };
  reset.Click = [] { chkMIDIOutReset_Click(); };
  list.Click = [] { cbMIDIOutResetTrans_Click(); };
}
