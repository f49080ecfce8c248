#include "ui/main/MessageQueue.h"

#include "core/DebugLog.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/NumberStrings.h"

namespace {

// Cut or blank-filled to exactly `length` characters (UTF-8), reusing the entry's storage, so that
// queueing allocates nothing once every entry has held a row.
void StoreFixed(std::string& into, const std::string& text, int32_t length) {
  size_t bytes = 0;
  int32_t chars = 0;
  while (bytes < text.size() && chars < length) {
    bytes++;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) bytes++;
    chars++;
  }
  into.assign(text, 0, bytes);
  into.append(static_cast<size_t>(length - chars), ' ');
}

}  // namespace

void AddSDIQMessage(uint8_t Data1, uint8_t Data2, uint8_t Msg, uint8_t MIDIChan, const std::string& Text,
                    int32_t Colour) {
  MainForm& H = Hub();
  const uint8_t chanPlus1 = static_cast<uint8_t>(MIDIChan + 1);
  if (H.SDIQLogText)
    LogText(H.PosTimeText + ": " + NumText3(Data1) + " " + NumText3(Data2) + " " + NumText3(Msg) + " = Ch" +
            ChanNumText(chanPlus1) + ": " + Text);
  if (H.SDIQWriteIndex < 0 || H.SDIQWriteIndex >= kSDIQSize) H.SDIQWriteIndex = 0;
  SDIQEntry& e = H.SDIQ[static_cast<size_t>(H.SDIQWriteIndex)];
  StoreFixed(e.PosText, H.PosTimeText, 8);
  e.EventIndex = H.EventIndex;
  e.Data1 = Data1;
  e.Data2 = Data2;
  e.Msg = Msg;
  e.ChanPlus1 = chanPlus1;
  StoreFixed(e.Text, Text, kSDIQTextLen);
  e.Colour = Colour;
  H.SDIQWriteIndex = H.SDIQWriteIndex >= kSDIQSize - 1 ? 0 : H.SDIQWriteIndex + 1;
  if (H.SDIQCount < kSDIQSize) H.SDIQCount++;
}

SDIQRowTexts SDIQRowText(int32_t Index) {
  const SDIQEntry& e = Hub().SDIQ[static_cast<size_t>(Index)];
  SDIQRowTexts t;
  t.Fields[0] = e.PosText;
  // the whole index, however long, so that a six-digit index never shows a wrong number
  t.Fields[1] = PadString(std::to_string(e.EventIndex), " ", 5, false);
  t.Fields[2] = NumText3(e.Data1);
  t.Fields[3] = NumText3(e.Data2);
  t.Fields[4] = NumText3(e.Msg);
  t.Fields[5] = ChanNumText(e.ChanPlus1);
  t.Fields[6] = e.Text;
  return t;
}

void SetSDIQUsingColour(bool UsingNow) {
  Hub().SDIQUsingColour = UsingNow;
  if (!UsingNow) SetMessagePictureTextColour(0xFFFFFF);
}

void SetSDIQLogText(bool UsingNow) {
  MainForm& H = Hub();
  if (H.SDIQLogText != UsingNow) LogText(std::string("SDIQLogText -> ") + (UsingNow ? "True" : "False"));
  H.SDIQLogText = UsingNow;
}

void SetSDIQShowNotes(bool UsingNow) {
  MainForm& H = Hub();
  if (H.SDIQShowNotes != UsingNow) LogText(std::string("SDIQShowNotes -> ") + (UsingNow ? "True" : "False"));
  H.SDIQShowNotes = UsingNow;
}
