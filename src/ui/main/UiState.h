#pragma once
// Main window share of the hub.

#include <array>
#include <cstdint>
#include <string>

// One row of the MIDI message window's queue.
struct SDIQEntry {
  std::string PosText;    // the position text when queued, 8 characters
  int32_t EventIndex = 0; // the next file event when queued
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  uint8_t Msg = 0;        // the status byte described
  uint8_t ChanPlus1 = 0;  // MIDI channel + 1; 17 for none
  std::string Text;       // the meaning, 85 characters
  int32_t Colour = 0;     // &HBBGGRR
};

struct GUIRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

inline constexpr int32_t kSDIQSize = 200;
inline constexpr int32_t kSDIQTextLen = 85;
inline constexpr int32_t kDebugSCRows = 24;

struct UiState {
  // The MIDI channel (0 to 15) whose strip or menu was used last; "/oci" sets it before locking an
  // instrument, and it keeps that value afterwards.
  uint8_t GUIMIDIChanClicked = 0;

  // One colour per MIDI channel (SetUpLineCol).
  std::array<int32_t, 16> MIDIChanColours{};

  // The MIDI message window's queue: filled by the engine, drawn once per frame.
  std::array<SDIQEntry, kSDIQSize> SDIQ{};
  int32_t SDIQWriteIndex = 0;
  int32_t SDIQReadIndex = 0;
  int32_t SDIQCount = 0;  // rows queued and not drawn yet
  bool SDIQUsingColour = false;
  bool SDIQLogText = false;
  // The message picture's geometry (SetSDIMMFormSize).
  int32_t SDIMMTopY = 16;
  int32_t SDIMMRowCount = 0;
  int32_t SDIMMScrollWidth = 0;
  int32_t SDIMMScrollHeight = 0;
  int32_t SDIMMLoadWidth = 0;
  int32_t SDIMMLoadScaleWidth = 0;
  // time, event index, data 1, data 2, message, channel, text
  std::array<GUIRect, 7> SDIMMColumnRect{};

  // The sound and MIDI channel window: which MIDI channel each sound-channel row is joined to (255 none),
  // and where the join lines run.
  std::array<uint8_t, kDebugSCRows> JoinedMIDIChan{};
  std::array<float, kDebugSCRows> SoundRowY{};
  std::array<float, 16> MIDIRowY{};
  std::array<float, 16> JoinX{};
  float JoinStartX = 0;
  float JoinEndX = 0;

  // The status paste typed a line on the previous tick.
  bool StatsPasteDone = false;
};
