#pragma once
// Skins: the pictures of the main window from image/skin/<name>/ (falling back to "Default"), the
// handwriting font on the display, the about line, the window outline, and the pens and brushes the
// channel display draws with.
#include <array>
#include <string>

#include "platform/controls/Controls.h"

namespace ctl {
class Form;
}

// Applies a skin by name (nothing while running invisible).
void LoadSkin(const std::string& SkinName);
// The full path of ImageName in the skin's folder when it exists there, else in "Default" (logged).
// A skin name that is not one plain folder name never leaves image/skin/: it falls back as well.
std::string FallBackSkinFile(const std::string& SkinName, const std::string& ImageName);
// Loads one reported picture of the skin into its target; a failure is logged and shown, and the
// target keeps the picture it had.
void LoadSkinPicFromFile(ctl::Control& Target, const std::string& SkinName, const std::string& ImageName);
// The window's own picture (the title strip).
void LoadSkinPicFromFile(ctl::Form& Target, const std::string& SkinName, const std::string& ImageName);
// The nine tab icons of the configuration window.
void LoadSkinConfigIcons(const std::string& SkinName);
void CreateGDIHandles();
void DeleteGDIHandles();

// The window's own picture and the skin's image lists (the configuration tabs' list is also given to
// the tab strip).
struct SkinImages {
  ctl::BitmapPtr Window;                     // backtop.bmp: the title strip
  std::array<ctl::BitmapPtr, 4> ilMenuText;  // range glyph, inverted; tick, inverted
  std::array<ctl::BitmapPtr, 2> ilSysMode;   // GS, XG
  std::array<ctl::BitmapPtr, 9> ilTabs;      // configuration tabs in tab order
};
SkinImages& SkinPictures();

// The image sizes of the three image lists (an image that cannot be loaded leaves an empty one of it).
inline constexpr int kMenuGlyphWidth = 16, kMenuGlyphHeight = 16;
inline constexpr int kSysModeIconWidth = 16, kSysModeIconHeight = 11;
inline constexpr int kTabIconWidth = 16, kTabIconHeight = 16;

// The about line printed into the background: AboutText on one line, every blank doubled, then the
// version in brackets.
std::string AboutLine();
// Red component of GUILevelBrush entry i (0 to 63).
int LevelBrushRed(int i);
