#pragma once
// Main window share of the hub.

#include <array>
#include <cstdint>
#include <string>

#include "engine/SynthState.h"

// A rectangle as the drawing calls take it: right and bottom edges excluded.
struct GUIRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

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

inline constexpr int32_t kSDIQSize = 200;
inline constexpr int32_t kSDIQTextLen = 85;
inline constexpr int32_t kDebugSCRows = 24;

struct UiState {
  // The MIDI channel (0 to 15) whose strip or menu was used last; "/oci" sets it before locking an
  // instrument, and it keeps that value afterwards.
  uint8_t GUIMIDIChanClicked = 0;

  // The position bar inside picScroll (its width, PosBarWidth, is the song's).
  int32_t PosBarHeight = 28;
  int32_t PosBarLeft = 5;
  int32_t PosBarTop = 1;

  // The two popup menus of the hidden menu bar, the instrument submenu and the fixed command ids,
  // read from the menus by SetUpInstMenuHandles.
  int32_t ChanMenuHandle = 0;
  int32_t GenMenuHandle = 0;
  int32_t InstMenuRoot = 0;
  int32_t MenuIDEnabled = 0;
  int32_t MenuIDMOVol = 0;
  int32_t MenuIDMOExpression = 0;
  int32_t MenuIDMOOther = 0;
  int32_t MenuIDMOInst = 0;
  int32_t MenuIDIsPerc = 0;
  // The instrument item checked last (handle 0: none) and the variation popup entry checked with it.
  int32_t InstMenuCheckHandle = 0;
  int32_t InstMenuCheckID = 0;
  int32_t InstMenuCheckParent = 0;
  int32_t InstMenuCheckPos = 0;
  // The main window's menu drawing: hooked once the menus are owner-drawn; the colours of a category entry.
  bool MenuHooked = false;
  int32_t MenuHighlightColour = 0;
  int32_t MenuBackColour = 0;

  // Frame loop: consecutive frames with the mixer at full load (negative: grace frames after a start),
  // and the two templates every flag record is copied from.
  int32_t CPULowCount = 0;
  MIDIChanChangedFlags ChanFlagsAllTrue{};
  MIDIChanChangedFlags ChanFlagsAllFalse{};
  // The window was found minimised and the "g" timer slowed to 200 ms.
  bool GUIMinimisedSlow = false;
  // The 16 instrument-name rectangles of the display (filled once at start-up).
  std::array<GUIRect, 16> GUIChanNameRect{};
  // A skin change that arrived while a frame was drawn; loaded right after it.
  std::string QueuedSkinName;
  bool SkinLoadQueued = false;

  // The display's pens and brushes (drawing-layer handles, 0 for none), made on each skin load;
  // GUILevelBrush 64 to 127 all hold GUIBrushRed.
  uint32_t GUIPenYellow = 0, GUIPenOlive = 0, GUIPenBlue = 0, GUIPenLightBlue = 0, GUIPenRed2 = 0, GUIPenGreen = 0,
           GUIPenDarkGreen = 0, GUIPenBlack = 0;
  uint32_t GUIBrushRed = 0, GUIBrushAmber = 0, GUIBrushOrange = 0, GUIBrushBlue = 0, GUIBrushDeepBlue = 0,
           GUIBrushLightBlue = 0, GUIBrushDarkGreen = 0, GUIBrushBlack = 0, GUIBrushGreen = 0;
  std::array<uint32_t, 128> GUILevelBrush{};
  // The first skin load has given the display its two pictures (MainDC and BackDC exist).
  bool GUIDrawingReady = false;

  // Sound Canvas text display: the text after centring, its length and the first character shown (from 1).
  std::string SCText;
  uint8_t SCTextLen = 0;
  int32_t SCTextPos = 1;  // runs to SCTextLen + 1, which may be 256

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
