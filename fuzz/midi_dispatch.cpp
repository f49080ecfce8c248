// Random message streams through the MIDI dispatcher: short messages with any byte values, song and live
// system-exclusive messages of random length, with the switches that change the dispatcher's paths
// (message view, seeking, MIDI-out copy, loop settings) flipped by the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ChannelState.h"
#include "engine/MidiDispatch.h"
#include "engine/SysEx.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool More() const { return pos < size; }
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
};

void PrepareOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
}

// A small song so that loop markers and event texts have something to point at.
void PrepareSong() {
  MainForm& H = Hub();
  H.EventCount = 8;
  H.EventData1.assign(8, 0);
  H.EventData2.assign(8, 0);
  H.EventStatus.assign(8, 0xB0);
  H.EventText.assign(8, std::string());
  H.EventTimeMs.clear();
  for (int i = 0; i < 8; i++) H.EventTimeMs.push_back(i * 10);
  H.DurationMs = 70;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareOnce();
  ResetHub();
  MainForm& H = Hub();
  H.MaxNumOscs = 8;
  H.MaxOscIndex = 7;
  ReDimSCArrays();
  for (auto& c : H.MIDIChan) c.Enabled = true;
  ResetMIDIArrays();
  PrepareSong();

  Input in{data, size};
  const uint8_t flags = in.Byte();
  H.UsingSDIMM = flags & 1;
  H.SDIQShowNotes = flags & 2;
  H.UsingMIDIOutFile = flags & 4;
  H.UsingMIDIOutSysEx = flags & 8;
  H.UsingLoop = flags & 16;
  H.UsingLoopCGQEL = flags & 32;
  H.IsPlaying = flags & 64;
  H.DescribeSingleNotes = true;

  int messages = 0;
  while (in.More() && messages++ < 2000) {
    const uint8_t kind = in.Byte();
    H.EventIndex = kind % 8;
    H.Seeking = (kind & 0x80) != 0;
    switch ((kind >> 3) & 3) {
      case 0:
      case 1: {
        const uint8_t status = in.Byte(), d1 = in.Byte(), d2 = in.Byte();
        ProcessMIDIMessage(d1, d2, status);
        break;
      }
      case 2: {
        // a song system-exclusive event of random length (may lack F0h or be empty)
        const size_t len = in.Byte();
        std::string text;
        for (size_t i = 0; i < len && in.More(); i++) text += static_cast<char>(in.Byte());
        H.EventIndex = kind % 8;
        H.EventText[static_cast<size_t>(H.EventIndex)] = text;
        ProcessMIDIMessage(0, 0, 0xF0);
        break;
      }
      default: {
        // live input: the text of the entry just read from the input queue
        const size_t len = in.Byte();
        std::string text(1, '\xF0');
        for (size_t i = 0; i < len && in.More(); i++) text += static_cast<char>(in.Byte());
        H.MIDIInRing.RingIAWriteDM(0, 0, 0xF0);
        H.MIDIInRing.RingIKWriteBuffer(text);
        uint8_t d1, d2, st;
        H.MIDIInRing.RingIAReadDM(d1, d2, st);
        ProcessSysEx(d1, d2, true);
        break;
      }
    }
    // the sequencer steps past the event it handed over; a jump may have moved the index anywhere
    if (H.EventIndex < -1 || H.EventIndex >= H.EventCount) H.EventIndex = 0;
  }
  return 0;
}
