#pragma once
// Skins: the pictures of the main window from image/skin/<name>/ (falling back to "Default"), the
// handwriting font on the display, the about line, the window outline, and the pens and brushes the
// channel display draws with.
#include <QImage>
#include <array>
#include <string>

namespace ctl {
class Control;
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

// The pictures a skin gives to controls that are not picture boxes, and its three image lists.
struct SkinImages {
  QImage Window;       // backtop.bmp: the title strip
  QImage Settings;     // icon/mwconfig.bmp: the settings button (magenta is transparent)
  std::array<QImage, 4> ilMenuText;  // range glyph, inverted; tick, inverted
  std::array<QImage, 2> ilSysMode;   // GS, XG
  std::array<QImage, 9> ilTabs;      // configuration tabs in tab order
};
SkinImages& SkinPictures();

// The image sizes of the three image lists (an image that cannot be loaded leaves an empty one of it).
inline constexpr int kMenuGlyphWidth = 16, kMenuGlyphHeight = 16;
inline constexpr int kSysModeIconWidth = 32, kSysModeIconHeight = 32;
inline constexpr int kTabIconWidth = 16, kTabIconHeight = 16;

// Red component of GUILevelBrush entry i (0 to 63).
int LevelBrushRed(int i);
