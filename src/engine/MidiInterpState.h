#pragma once
// MIDI interpretation share of the hub: what the dispatcher, the controller, data-entry and
// system-exclusive handlers and the GS display keep between messages.
#include <array>
#include <cstdint>
#include <string>

struct MidiInterpState {
  // Description of the message being handled, built only while the MIDI message view is on
  // (UsingSDIMM): handlers and setters fill it, the dispatcher hands it to the view with its colour.
  std::string MIDIMsgDetail;
  int32_t MsgLogColour = 0;
  // Note on and note off also get rows in the message view (the view's note check box).
  bool SDIQShowNotes = false;

  // "/stdmidi": every message that reaches the dispatcher goes to standard output as hex,
  // after these raw prefix bytes.
  bool UsingStdMIDI = false;
  std::string StdMIDIPrefix;

  // The settings that let MIDI files change things (all set from the configuration window).
  bool UsingACPorta = true;  // controllers 5, 65 and 84

  // GS display emulation: the ten stored 16 x 16 dot pages, page p at (p - 1) * 256, row * 16 + column.
  bool UsingSCLCD = true;
  std::array<uint8_t, 2560> SCPageData{};
};
