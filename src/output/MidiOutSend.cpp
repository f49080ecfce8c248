#include "output/MidiOutSend.h"

#include <algorithm>

#include "engine/MidiText.h"
#include "output/MidiOut.h"
#include "platform/midiio/MidiOutput.h"

namespace {

midiio::MidiOutPort& OutPort() {
  static midiio::MidiOutPort port;
  return port;
}

// Bytes in a message with this status; 0 for bytes that do not start a short message.
size_t ShortMessageLength(uint8_t Status) {
  if (Status < 0x80) return 0;
  if (Status < 0xC0) return 3;
  if (Status < 0xE0) return 2;
  if (Status < 0xF0) return 3;
  switch (Status) {
    case 0xF0:
    case 0xF7: return 0;  // system-exclusive framing is not a short message
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
  }
}

}  // namespace

void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status) {
  const uint8_t bytes[3] = {Status, Data1, Data2};
  const size_t length = ShortMessageLength(Status);
  if (length > 0) OutPort().Send(bytes, length);
}

void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7) {
  if (!OutPort().IsOpen()) return;
  std::vector<uint8_t> buffer;
  if (AddF0F7) {
    auto first = Bytes.begin(), last = Bytes.end();
    if (first != last && *first == 0xF0) ++first;
    if (first != last && *(last - 1) == 0xF7) --last;
    if (first == last) return;
    buffer.reserve(static_cast<size_t>(last - first) + 2);
    buffer.push_back(0xF0);
    buffer.insert(buffer.end(), first, last);
    buffer.push_back(0xF7);
  } else {
    if (Bytes.size() < 3) return;
    buffer = Bytes;
    buffer.front() = 0xF0;
    buffer.back() = 0xF7;
  }
  // the port takes the whole message before the call returns
  OutPort().Send(buffer.data(), buffer.size());
}

int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst, int32_t MinLen) {
  const int32_t len = static_cast<int32_t>(Text.size());
  Bytes.assign(static_cast<size_t>(std::max(len, std::max(MinLen, 0))), 0);
  for (size_t i = 0; i < Text.size(); i++) Bytes[i] = static_cast<uint8_t>(Text[i]);
  if (!DropFirst) return len;
  if (len < 1) {
    Bytes.clear();
    return 0;
  }
  Bytes.erase(Bytes.begin());
  Bytes.resize(static_cast<size_t>(len - 1));
  return len - 1;
}

std::string BytesToHexString(const std::vector<uint8_t>& Bytes) {
  std::string text;
  text.reserve(Bytes.size() * 3);
  for (uint8_t b : Bytes) {
    if (!text.empty()) text += ' ';
    text += Hex2(b);
  }
  return text;
}

int32_t MIDIOutOpenDevice(int32_t DeviceID) { return OutPort().Open(MIDIOutDeviceList().Device(DeviceID)); }

int32_t MIDIOutCloseDevice() {
  OutPort().Close();
  return 0;
}

std::string MIDIOutErrorText(int32_t ErrorCode) { return OutPort().ErrorText(ErrorCode); }
