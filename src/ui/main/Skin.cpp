#include "ui/main/Skin.h"

#include "config/Languages.h"
#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/NumberText.h"
#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/Gdi.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/PosBar.h"
#include "ui/main/SoundChannelWindow.h"

namespace {

using gdi::RGB;

std::string SkinFolder(const std::string& SkinName) { return GetProgramFolder() + "/image/skin/" + SkinName + "/"; }

void ReportSkinPicFailure(const qtview::PictureLoadError& failed, const std::string& path, const std::string& SkinName,
                          const std::string& ImageName) {
  if (failed.NotPlainFile) {
    // Something other than a file where the picture should be (a pipe, say) is no damaged skin the user
    // must be told of at start: the window keeps the picture it had.
    LogText("WARNING: \"" + path + "\" is not a plain file (a pipe, a socket or a device) - the skin image is left as it was.");
    return;
  }
  std::string message, word;
  if (failed.Number == 53) {
    message = GetLangMessage(16);
    word = "Can't see file";
  } else if (failed.Number == 481) {
    message = GetLangMessage(15);
    word = "Unsupported image file format";
  } else {
    message = FormatLangText(GetLangMessage(17), failed.Description, "", false, true);
    word = "Unexpected error";
  }
  LogText("ERROR " + std::to_string(failed.Number) + " (" + failed.Description + ") - " + word +
          " when attempting to load skin image: " + path);
  CustMsgBox(FormatLangText(GetLangMessage(18), ImageName, SkinName, false, true) + CRLF + path + CRLF + CRLF +
                 message,
             48, 0, GetLangMessage(19), false);
}

template <class Apply>
void LoadSkinPicWith(const std::string& SkinName, const std::string& ImageName, Apply apply) {
  const std::string path = FallBackSkinFile(SkinName, ImageName);
  qtview::PictureLoadError failed;
  ctl::BitmapPtr picture = qtview::LoadPictureFile(path, &failed);
  if (!picture) {
    ReportSkinPicFailure(failed, path, SkinName, ImageName);
    return;
  }
  apply(std::move(picture));
}

// An image-list picture: loaded without the box; one that loads from neither skin leaves an empty
// image of the list's size and one warning line.
ctl::BitmapPtr LoadListImage(const std::string& SkinName, const std::string& ImageName, int width, int height) {
  const std::string path = FallBackSkinFile(SkinName, ImageName);
  qtview::PictureLoadError failed;
  if (ctl::BitmapPtr picture = qtview::LoadPictureFile(path, &failed)) return picture;
  LogText("WARNING: Image list picture " + std::string(1, '"') + path + '"' + " could not be loaded (" +
          failed.Description + ") - using an empty image instead.");
  auto empty = std::make_shared<ctl::Bitmap>();
  empty->Width = width;
  empty->Height = height;
  empty->Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  return empty;
}

}  // namespace

std::string AboutLine() {
  std::string about = Hub().AboutText, line;
  for (size_t at; (at = about.find(CRLF)) != std::string::npos;) about.erase(at, 2);
  for (char c : about) line += c == ' ' ? std::string("  ") : std::string(1, c);
  return line + "   (" + Hub().VersionText + ")";
}

namespace {

void DeleteHandle(uint32_t& handle) {
  gdi::DeleteObject(handle);
  handle = 0;
}

}  // namespace

SkinImages& SkinPictures() {
  static SkinImages images;
  return images;
}

int LevelBrushRed(int i) {
  const float v = static_cast<float>(i) / 63.0f;
  return static_cast<int>(RoundToLong(static_cast<double>(LSCalcOnce(1.5f, v)) * 63.0 * 220.0 / 64.0));
}

std::string FallBackSkinFile(const std::string& SkinName, const std::string& ImageName) {
  const std::string path = SkinFolder(SkinName) + ImageName;
  if (IsPlainName(SkinName)) {
    const std::string found = ResolveCaseInsensitivePath(path);
    if (FileExists(found)) return found;
  }
  LogText("WARNING: " + std::string(1, '"') + path + '"' + " can not be seen - using '" + ImageName +
          "' from 'Default' instead.");
  return ResolveCaseInsensitivePath(SkinFolder("Default") + ImageName);
}

void LoadSkinPicFromFile(ctl::Control& Target, const std::string& SkinName, const std::string& ImageName) {
  LoadSkinPicWith(SkinName, ImageName, [&Target](ctl::BitmapPtr picture) {
    // the CPU warning takes its picture's size
    if (&Target == &MainWindow().picCPULow) Target.Move(Target.Left(), Target.Top(), picture->Width, picture->Height);
    Target.SetPicture(std::move(picture));
  });
}

void LoadSkinPicFromFile(ctl::Form& Target, const std::string& SkinName, const std::string& ImageName) {
  LoadSkinPicWith(SkinName, ImageName, [](ctl::BitmapPtr picture) {
    SkinPictures().Window = std::move(picture);
    RefreshMainWindowView();
  });
}

void LoadSkinConfigIcons(const std::string& SkinName) {
  static const char* const kTabIcons[9] = {"cwsound.bmp", "cwgui.bmp",   "cwmidicc.bmp", "cwmodsha.bmp", "cwmidiin.bmp",
                                           "cwmidiou.bmp", "cwinst.bmp", "cwpcspk.bmp",  "cward.bmp"};
  SkinImages& S = SkinPictures();
  ctl::TabStrip& tabs = SF().Tabs();
  tabs.SetTabPictures({});  // detached while the list changes
  for (size_t i = 0; i < 9; ++i)
    S.ilTabs[i] = LoadListImage(SkinName, std::string("icon/config/") + kTabIcons[i], kTabIconWidth, kTabIconHeight);
  // the icons stand on magenta, the image list's mask colour, as the settings button's picture does
  tabs.SetTabPictures(std::vector<ctl::BitmapPtr>(S.ilTabs.begin(), S.ilTabs.end()), 0xFF00FF);
}

void CreateGDIHandles() {
  MainForm& H = Hub();
  H.GUIPenYellow = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(255, 255, 0));
  H.GUIPenOlive = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(127, 127, 0));
  H.GUIPenBlue = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(0, 0, 255));
  H.GUIPenLightBlue = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(64, 127, 255));
  H.GUIPenRed2 = gdi::CreatePen(gdi::PS_SOLID, 2, RGB(220, 0, 0));
  H.GUIPenGreen = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(0, 255, 0));
  H.GUIPenDarkGreen = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(0, 192, 0));
  H.GUIPenBlack = gdi::CreatePen(gdi::PS_SOLID, 1, RGB(0, 0, 0));
  H.GUIBrushRed = gdi::CreateSolidBrush(RGB(220, 0, 0));
  H.GUIBrushAmber = gdi::CreateSolidBrush(RGB(255, 192, 32));
  H.GUIBrushOrange = gdi::CreateSolidBrush(RGB(255, 128, 0));
  H.GUIBrushBlue = gdi::CreateSolidBrush(RGB(0, 0, 255));
  H.GUIBrushDeepBlue = gdi::CreateSolidBrush(RGB(40, 80, 255));
  H.GUIBrushLightBlue = gdi::CreateSolidBrush(RGB(64, 127, 255));
  H.GUIBrushDarkGreen = gdi::CreateSolidBrush(RGB(0, 192, 0));
  H.GUIBrushBlack = gdi::CreateSolidBrush(RGB(0, 0, 0));
  H.GUIBrushGreen = gdi::CreateSolidBrush(RGB(0, 255, 0));

  // The display starts drawing with blue; what this replaces in the picture was never ours to delete.
  gdi::Picture& main = gdi::PictureOf(MainWindow().picMain);
  main.SelectObject(H.GUIPenBlue);
  main.SelectObject(H.GUIBrushBlue);

  for (int i = 0; i < 64; ++i)
    H.GUILevelBrush[static_cast<size_t>(i)] = gdi::CreateSolidBrush(RGB(LevelBrushRed(i), 0, 0));
  for (size_t i = 64; i < 128; ++i) H.GUILevelBrush[i] = H.GUIBrushRed;
}

void DeleteGDIHandles() {
  LogText("DeleteGDIHandles()");
  MainForm& H = Hub();
  for (uint32_t* h : {&H.GUIPenYellow, &H.GUIPenOlive, &H.GUIPenBlue, &H.GUIPenLightBlue, &H.GUIPenRed2,
                      &H.GUIPenGreen, &H.GUIPenDarkGreen, &H.GUIPenBlack, &H.GUIBrushRed, &H.GUIBrushAmber,
                      &H.GUIBrushOrange, &H.GUIBrushBlue, &H.GUIBrushDeepBlue, &H.GUIBrushLightBlue,
                      &H.GUIBrushDarkGreen, &H.GUIBrushBlack, &H.GUIBrushGreen})
    DeleteHandle(*h);
  for (size_t i = 0; i < 64; ++i) DeleteHandle(H.GUILevelBrush[i]);
  for (size_t i = 64; i < 128; ++i) H.GUILevelBrush[i] = 0;  // GUIBrushRed, deleted once above
}

void LoadSkin(const std::string& SkinName) {
  MainForm& H = Hub();
  if (H.RunningInvisible) return;
  SetInfoText("Loading skin: " + SkinName, true, true, true, true);
  MainWindowModel& W = MainWindow();
  W.picBack.Move(W.picBack.Left(), W.picBack.Top(), W.picMain.Width(), W.picMain.Height());
  ApplyMainWindowRegion();

  LoadSkinPicFromFile(W, SkinName, "backtop.bmp");
  LoadSkinPicFromFile(W.cmdSettings, SkinName, "icon/mwconfig.bmp");
  LoadSkinPicFromFile(W.picBack, SkinName, "backmain.bmp");
  LoadSkinPicFromFile(W.picScrollBack, SkinName, "posback.bmp");
  LoadSkinPicFromFile(W.picScrollFront, SkinName, "posfront.bmp");
  LoadSkinPicFromFile(W.picCPULow, SkinName, "cpulow.bmp");

  SkinImages& S = SkinPictures();
  static const char* const kMenuGlyphs[4] = {"karamade.bmp", "karamade_invert.bmp", "tick.bmp", "tick_invert.bmp"};
  for (size_t i = 0; i < 4; ++i)
    S.ilMenuText[i] = LoadListImage(SkinName, std::string("menu/") + kMenuGlyphs[i], kMenuGlyphWidth, kMenuGlyphHeight);
  static const char* const kSysModes[2] = {"stdgs.bmp", "stdxg.bmp"};
  for (size_t i = 0; i < 2; ++i)
    S.ilSysMode[i] =
        LoadListImage(SkinName, std::string("icon/standard/") + kSysModes[i], kSysModeIconWidth, kSysModeIconHeight);
  DrawSysModePicture();
  LoadSkinConfigIcons(SkinName);

  for (ctl::Control* c : {static_cast<ctl::Control*>(&W.picMain), static_cast<ctl::Control*>(&W.picBack),
                          static_cast<ctl::Control*>(&W.lblTitlebar)})
    c->SetFontName("sorabeni-puchi");

  gdi::Picture& back = gdi::PictureOf(W.picBack);
  const std::string about = AboutLine();
  back.TextOut(back.Width() - back.TextWidth(about) - 12, 0, about);
  W.picBack.RefreshPicture();

  H.GUIDrawingReady = true;  // the display's two pictures are in place
  DeleteGDIHandles();
  CreateGDIHandles();
  DrawGUIFrame();
  W.picMain.SetForeColor(static_cast<int32_t>(RGB(112, 255, 255)));
  DrawPosBar();
  RefreshChanInstNames();
  W.picMain.RefreshPicture();
  SetInfoText("", false, true, true, true);
}
