#include "engine/GSDisplay.h"

#include <cmath>

#include "core/NumberText.h"
#include "engine/MidiText.h"
#include "engine/SysEx.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/SoundCanvas.h"

namespace {

bool DisplayShown() { return !Hub().Seeking && Hub().UsingSCLCD; }

bool LCDText(const std::vector<uint8_t>& bytes, int32_t count, std::string& d) {
  // control bytes before the text are skipped; the last stored byte is the checksum
  int32_t first = 7;
  while (first <= count - 2 && SysExByte(bytes, static_cast<size_t>(first)) < 0x20) first++;
  if (first > count - 2) {
    d = "[GS][LCD] Text with length of 0?";
    return false;
  }
  std::string raw;
  for (int32_t i = first; i < count - 1; i++) raw += static_cast<char>(SysExByte(bytes, static_cast<size_t>(i)));
  SetSCText(DecodeCp1252(raw));
  d = "[GS][LCD] Text: " + Hub().SCText;
  return true;
}

bool LCDStorePage(const std::vector<uint8_t>& bytes, int32_t count, uint8_t c, uint8_t half, std::string& d) {
  if (half != 0x00 && half != 0x40) {
    d = "[GS][LCD] Graphic: Store page INVALID";
    return false;
  }
  const int32_t page = half == 0x00 ? 2 * c - 1 : 2 * c;
  // 64 data bytes follow the address, then the checksum; bytes the message lacks count as 0
  const int32_t dataEnd = count >= 71 ? 71 : count - 1;
  MainForm& H = Hub();
  const size_t base = static_cast<size_t>(page - 1) * 256;
  for (int32_t dByte = 0; dByte < 64; dByte++) {
    const int32_t at = 7 + dByte;
    const uint8_t data = at < dataEnd ? SysExByte(bytes, static_cast<size_t>(at)) : 0;
    const int32_t row = dByte % 16;
    const int32_t firstCol = (dByte / 16) * 5;  // 0, 5, 10, 15
    const int32_t cols = dByte < 48 ? 5 : 1;
    for (int32_t k = 0; k < cols; k++) {
      const uint8_t bit = static_cast<uint8_t>(0x10 >> k);  // bit 4 is the leftmost column
      H.SCPageData[base + static_cast<size_t>(row * 16 + firstCol + k)] = data & bit;
    }
  }
  if (page == 1 && DisplayShown()) ShowSCPage(1);
  d = "[GS][LCD] Graphic: Store page " + std::to_string(page);
  return true;
}

bool LCDShowPage(uint8_t v, std::string& d) {
  if (v > 10) {
    d = "[GS][LCD] Graphic: Display page INVALID";
    return false;
  }
  if (v == 0) {
    tmrSCPageHide_Timer();  // hidden at once, also while seeking
    d = "[GS][LCD] Graphic: Display no page";
    return true;
  }
  if (DisplayShown()) ShowSCPage(v);
  d = "[GS][LCD] Graphic: Display page " + std::to_string(v);
  return true;
}

bool LCDPageTime(uint8_t t, std::string& d) {
  // 480 ms per step, at least 15 ms
  int32_t ms = RoundToLong(static_cast<double>(t) / 15.0 * 7200.0);
  if (ms < 15) ms = 15;
  MainWindow().tmrSCPageHide.SetInterval(ms);
  d = "[GS][LCD] Graphic: Set duration to " + FormatFixed(MainWindow().tmrSCPageHide.Interval() / 1000.0, 2);
  return true;
}

}  // namespace

bool ProcessSysExGSLCD(const std::vector<uint8_t>& bytes, int32_t count, std::string& description) {
  const uint8_t a1 = SysExByte(bytes, 4), a2 = SysExByte(bytes, 5), a3 = SysExByte(bytes, 6);
  if (a1 == 0x10) {
    if (a2 == 0x00 && a3 == 0x00) return LCDText(bytes, count, description);
    if (a2 >= 1 && a2 <= 5) return LCDStorePage(bytes, count, a2, a3, description);
    if (a2 == 0x20 && a3 == 0x00) return LCDShowPage(SysExByte(bytes, 7), description);
    if (a2 == 0x20 && a3 == 0x01) return LCDPageTime(SysExByte(bytes, 7), description);
  }
  description = "[GS][LCD] (Unsupported)";
  return false;
}
