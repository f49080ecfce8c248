#include "engine/StdMidiOut.h"

#include "core/Console.h"
#include "engine/MidiText.h"
#include "hub/MainForm.h"

std::string StdMIDIText(const uint8_t* bytes, size_t count) {
  std::string text = Hub().StdMIDIPrefix;
  text.reserve(text.size() + count * 3);
  for (size_t i = 0; i < count; i++) {
    if (i > 0) text += ' ';
    text += Hex2(bytes[i]);
  }
  return text;
}

void StdMIDIWriteShort(uint8_t Status, uint8_t Data1, uint8_t Data2) {
  const uint8_t bytes[3] = {Status, Data1, Data2};
  ConsoleWriteOutData(StdMIDIText(bytes, 3));
}

void StdMIDIWriteSysEx(const std::vector<uint8_t>& bytes) {
  ConsoleWriteOutData(StdMIDIText(bytes.data(), bytes.size()));
}
