#pragma once
// Main window share of the hub.

#include <cstdint>

struct UiState {
  // The MIDI channel (0 to 15) whose strip or menu was used last; "/oci" sets it before locking an
  // instrument, and it keeps that value afterwards.
  uint8_t GUIMIDIChanClicked = 0;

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
};
