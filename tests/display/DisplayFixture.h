#pragma once
// The main window's display with the shipped "Default" skin loaded, in a program folder of the test's
// own: fresh hub and window models, the start-up's display set-up, message boxes answered and recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MsgBox.h"
#include "platform/qtview/Gdi.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A pixel of the display picture picMain, as the drawing left it.
  gdi::COLORREF Pixel(int x, int y) const;
  // Whether a pixel of that colour lies within `radius` pixels of (x, y).
  bool ColourNear(int x, int y, gdi::COLORREF colour, int radius = 2) const;
  // Any pixel of the colour inside the rectangle (right and bottom excluded).
  bool ColourIn(int left, int top, int right, int bottom, gdi::COLORREF colour) const;
  // Voice v sounding on channel ch.
  void Voice(size_t v, uint8_t ch, float level, bool held, float velVol = 1.0f, uint8_t drum = 255);
  // The number of voices; the voice arrays are made afresh.
  void UseVoices(int32_t count);
  std::vector<std::string> Log() const;

  std::filesystem::path folder;
  std::vector<MsgBoxRequest> boxes;
};

inline constexpr gdi::COLORREF kYellow = gdi::RGB(255, 255, 0);
inline constexpr gdi::COLORREF kOlive = gdi::RGB(127, 127, 0);
inline constexpr gdi::COLORREF kBlack = gdi::RGB(0, 0, 0);
inline constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);
inline constexpr gdi::COLORREF kLightBlue = gdi::RGB(64, 127, 255);
inline constexpr gdi::COLORREF kDeepBlue = gdi::RGB(40, 80, 255);
inline constexpr gdi::COLORREF kRed = gdi::RGB(220, 0, 0);
inline constexpr gdi::COLORREF kGreen = gdi::RGB(0, 255, 0);
inline constexpr gdi::COLORREF kDarkGreen = gdi::RGB(0, 192, 0);
inline constexpr gdi::COLORREF kOrange = gdi::RGB(255, 128, 0);
inline constexpr gdi::COLORREF kAmber = gdi::RGB(255, 192, 32);
inline constexpr gdi::COLORREF kNameColour = gdi::RGB(112, 255, 255);
inline constexpr gdi::COLORREF kLockedNameColour = gdi::RGB(0, 208, 0);
