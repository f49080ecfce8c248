// Percussion maps, read right after the instruments because a "tone" copies an instrument record.
#include "core/PercMap.h"

#include "core/DebugLog.h"
#include "core/Instrument.h"
#include "core/InstrumentFiles.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {

constexpr int32_t MsgToneWithoutNote = 67;  // %a the drum note, %b the line
constexpr int32_t MsgToneTitle = 68;

uint8_t DrumNoteFromText(const std::string& text) { return ClampVarToByte(NumberFromText(text), 0, 127); }

}  // namespace

void LoadPercMaps() {
  MainForm& hub = Hub();
  const std::string folder = GetProgramFolder() + "/percmap";
  // The instrument of a "tone" line carries over to the next line whose part does not read as a
  // number, for the whole run.
  int32_t prog = 0, msb = 0, lsb = 0;
  for (int n = 0; n < 128; ++n) {
    hub.PercRemapNote[n] = static_cast<uint8_t>(n);
    hub.PercHasTone[n] = false;
    hub.PercToneNote[n] = 0;
    const std::string name = PadNum3(static_cast<uint8_t>(n)) + ".txt";
    const std::string path = ResolveCaseInsensitivePath(folder + "/" + name);
    if (!FileExists(path)) continue;

    for (const std::string& line : ReadSettingLines(path)) {
      const std::string key = GetSettingName(line);
      const std::string value = GetSettingValue(line);
      if (key == "remap") {
        hub.PercRemapNote[n] = DrumNoteFromText(value);
      } else if (key == "tone") {
        const size_t blank = value.find(' ');
        if (blank == std::string::npos) {
          CustMsgBox(FormatLangText(GetLangMessage(MsgToneWithoutNote), name.substr(0, 3), line, false, true),
                     48, 0, GetLangMessage(MsgToneTitle), false);
          continue;
        }
        ParseInstSpec(value.substr(0, blank), prog, msb, lsb);
        if (prog < 0 || prog > DefaultInstProgram || msb < 0 || msb > 255 || lsb < 0 || lsb > 255) {
          LogText("WARNING: Percussion map /percmap/" + name + " plays the drum with instrument " +
                  value.substr(0, blank) + ", which doesn't exist - ignoring this line.");
          continue;
        }
        hub.PercToneNote[n] = DrumNoteFromText(value.substr(blank + 1));
        hub.PercToneInst[n] = GetInstForBank(static_cast<uint8_t>(prog), static_cast<uint8_t>(msb),
                                             static_cast<uint8_t>(lsb));
        hub.PercHasTone[n] = true;
      }
    }
  }
}

uint8_t PercRemap(uint8_t n) { return n < 128 ? Hub().PercRemapNote[n] : n; }
