#pragma once
// The override window ("Override Other Controls"): per MIDI channel a chorus and a reverb slider that set
// and lock the channel's effect send against the song; a right click unlocks, Alt-click locks without
// changing, Shift applies to all 16 rows. It hides instead of closing and lives for the whole run.
#include <array>
#include <cstdint>

#include "platform/controls/Form.h"
#include "ui/controls/Slider.h"

class OverrideOtherForm : public ctl::Form {
 public:
  OverrideOtherForm();

  std::array<ucSlider, 16> ucsChorus;
  std::array<ucSlider, 16> ucsReverb;
  ctl::Timer& tmrFadeSelected;

  // Places of a row's controls (pixels of the window).
  static int32_t LabelTop(int32_t row) { return 24 + 24 * row + 24 * (row / 4); }
  static int32_t SliderTop(int32_t row) { return 32 + 24 * row + 24 * (row / 4); }
  static constexpr int32_t ChorusLeft = 64;
  static constexpr int32_t ReverbLeft = 168;

  bool RowsBuilt = false;
  bool SelfUpdate = false;
  bool AllRowsChange = false;
  int32_t FadeStep = 0;
  std::array<uint8_t, 3> FadeColour{};  // R, G, B
  int16_t HighlightedRow = 0;
  // The slider pictures: index 0 the free look, 1 the locked look.
  std::array<QImage, 2> SliderTab, SliderRail;
  // Background of each row as the fade leaves it (Windows colour).
  std::array<int32_t, 16> RowBackColour{};
};

OverrideOtherForm& frmOverrideOther();
void ResetOverrideOtherForTests();

// Shows the window (building its rows the first time) with every row read from the channels.
void ShowOverrideOther();
void UpdateUCSReverb(uint8_t Index, float UsingVal01, bool UsingOverride);
void UpdateUCSChorus(uint8_t Index, float UsingVal01, bool UsingOverride);
void ReverbMOEnable(uint8_t Index, bool EnableNow);
void ChorusMOEnable(uint8_t Index, bool EnableNow);
void StartFade(uint8_t Index, int32_t ColNum);
void tmrFadeSelected_Timer();
