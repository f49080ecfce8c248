// Skins: the fallback to "Default" with its warning lines, a damaged or cut-short picture's box and log texts, names
// that would leave image/skin/, image-list pictures missing everywhere, the about line, the pens and
// brushes of a skin change and the window's rounded outline.
#include <QImage>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "DisplayFixture.h"
#include "core/LangMessages.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "support/TestFolder.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"
#include "ui/main/WindowRegion.h"

namespace fs = std::filesystem;

namespace {

using Skin = DisplayTest;

void WritePicture(const fs::path& path, int w, int h, QColor colour) {
  fs::create_directories(path.parent_path());
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  ASSERT_TRUE(img.save(QString::fromStdString(path.string()), "BMP"));
}

int FallbackWarnings(const std::vector<std::string>& log) { return CountLinesWith(log, "' from 'Default' instead."); }

// Makes the test folder's Default skin a copy of the shipped one (not a link to it), so that a test may take
// pictures out of it or put others in; the skins folder.
fs::path OwnDefaultSkin(const fs::path& folder) {
  const fs::path skins = folder / "image/skin";
  const fs::path shipped = fs::read_symlink(skins / "Default");
  fs::remove(skins / "Default");
  fs::copy(shipped, skins / "Default", fs::copy_options::recursive);
  return skins;
}

TEST_F(Skin, DefaultLoadsWithoutWarningsAndGivesEveryTargetItsPicture) {
  EXPECT_EQ(CountLinesWith(Log(), "WARNING"), 0);
  MainWindowModel& W = MainWindow();
  for (ctl::Control* c : {static_cast<ctl::Control*>(&W.picBack), static_cast<ctl::Control*>(&W.picScrollBack),
                          static_cast<ctl::Control*>(&W.picScrollFront), static_cast<ctl::Control*>(&W.picCPULow),
                          static_cast<ctl::Control*>(&W.cmdSettings)})
    EXPECT_TRUE(c->Picture()) << c->Name();
  EXPECT_EQ(W.picCPULow.Width(), 96);
  EXPECT_EQ(W.picCPULow.Height(), 16);
  const SkinImages& S = SkinPictures();
  EXPECT_TRUE(S.Window);
  for (const auto& p : S.ilMenuText) EXPECT_TRUE(p && !p->Empty());
  for (const auto& p : S.ilSysMode) EXPECT_TRUE(p && !p->Empty());
  for (const auto& p : S.ilTabs) EXPECT_TRUE(p && !p->Empty());
  EXPECT_EQ(CountLinesWith(Log(), "[Info] Loading skin: Default"), 1);
}

TEST_F(Skin, ASkinWithOnlyItsBackgroundTakesEverythingElseFromDefault) {
  WritePicture(folder / "image/skin/Mine/backmain.bmp", 640, 480, QColor(10, 20, 30));
  LoadSkin("Mine");
  const auto log = Log();
  EXPECT_EQ(FallbackWarnings(log), 20);
  EXPECT_EQ(CountLinesWith(log, "WARNING: \"" + folder.string() + "/image/skin/Mine/backtop.bmp\" can not be seen - "
                                "using 'backtop.bmp' from 'Default' instead."),
            1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Pixel(630, 300), gdi::RGB(10, 20, 30));  // the new background on the display
  EXPECT_EQ(Pixel(27 + 1, 119), kYellow);            // with the frame drawn over it
}

TEST_F(Skin, ADamagedPictureIsReportedAndTheLoadGoesOn) {
  const fs::path broken = folder / "image/skin/Broken/posback.bmp";
  fs::create_directories(broken.parent_path());
  std::ofstream(broken, std::ios::binary) << "BM this is no picture";
  WritePicture(folder / "image/skin/Broken/backmain.bmp", 640, 480, QColor(0, 40, 0));
  const ctl::BitmapPtr before = MainWindow().picScrollBack.Picture();
  LoadSkin("Broken");

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Title, GetLangMessage(19));
  EXPECT_EQ(boxes[0].Icon, 48);
  EXPECT_EQ(boxes[0].Prompt, FormatLangText(GetLangMessage(18), "posback.bmp", "Broken", false, true) + CRLF +
                                 broken.string() + CRLF + CRLF + GetLangMessage(15));
  EXPECT_EQ(CountLinesWith(Log(), "ERROR 481 (Invalid picture) - Unsupported image file format when attempting to "
                                  "load skin image: " +
                                      broken.string()),
            1);
  EXPECT_EQ(MainWindow().picScrollBack.Picture(), before);  // kept what it had
  EXPECT_EQ(Pixel(630, 300), gdi::RGB(0, 40, 0));         // and the rest of the skin was loaded
  EXPECT_EQ(FallbackWarnings(Log()), 19);
}

TEST_F(Skin, APictureThatEndsBeforeItsPixelsIsDamaged) {
  // a real picture, cut short: Qt's reader would fill in what is missing and call it loaded
  const fs::path whole = folder / "whole.bmp";
  WritePicture(whole, 100, 20, QColor(200, 0, 0));
  const size_t size = static_cast<size_t>(fs::file_size(whole));
  std::string bytes(size, '\0');
  std::ifstream(whole, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  const size_t pixelsAt = static_cast<size_t>(static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8);
  ASSERT_GT(size, pixelsAt + 100);
  struct Case {
    const char* what;
    size_t keep;
  } cases[] = {{"half its pixels", pixelsAt + (size - pixelsAt) / 2},
               {"one byte short", size - 1},
               {"no pixels", pixelsAt},
               {"half its header", 30}};
  const fs::path cut = folder / "image/skin/Cut/posfront.bmp";
  fs::create_directories(cut.parent_path());
  for (const Case& c : cases) {
    std::ofstream(cut, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(c.keep));
    boxes.clear();
    const size_t logBefore = Log().size();
    const ctl::BitmapPtr before = MainWindow().picScrollFront.Picture();
    LoadSkin("Cut");
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].Prompt, FormatLangText(GetLangMessage(18), "posfront.bmp", "Cut", false, true) + CRLF +
                                   cut.string() + CRLF + CRLF + GetLangMessage(15))
        << c.what;
    const auto log = Log();
    EXPECT_EQ(CountLinesWith(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end()),
                             "ERROR 481 (Invalid picture) - Unsupported image file format when attempting to load "
                             "skin image: " + cut.string()),
              1)
        << c.what;
    EXPECT_EQ(MainWindow().picScrollFront.Picture(), before) << c.what;
  }
  // the whole file loads
  fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
  boxes.clear();
  LoadSkin("Cut");
  EXPECT_TRUE(boxes.empty());
  ASSERT_TRUE(MainWindow().picScrollFront.Picture());
  EXPECT_EQ(MainWindow().picScrollFront.Picture()->Width, 100);
}

TEST_F(Skin, ANameThatLeavesTheSkinFolderFallsBackToDefault) {
  WritePicture(folder / "image/evil/backmain.bmp", 640, 480, QColor(255, 0, 255));
  for (const char* name : {"../evil", "Default/../../evil", "", ".."}) {
    const size_t before = Log().size();
    LoadSkin(name);
    const auto log = Log();
    EXPECT_EQ(FallbackWarnings(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end())), 21)
        << name;
    EXPECT_NE(Pixel(630, 300), gdi::RGB(255, 0, 255)) << name;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Skin, PicturesMissingFromBothSkins) {
  // a Default skin of the test's own, without the tick glyph
  const fs::path skins = OwnDefaultSkin(folder);
  fs::remove(skins / "Default/menu/tick.bmp");
  fs::remove(skins / "Default/posfront.bmp");
  const ctl::BitmapPtr before = MainWindow().picScrollFront.Picture();
  LoadSkin("Default");
  // an image-list picture: an empty image of the list's size and one warning line, no box
  EXPECT_EQ(CountLinesWith(Log(), "WARNING: Image list picture"), 1);
  const ctl::BitmapPtr& tick = SkinPictures().ilMenuText[2];
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick->Width, kMenuGlyphWidth);
  EXPECT_EQ(tick->Height, kMenuGlyphHeight);
  // a reported picture: the box of a missing file, and the box keeps its picture
  const std::string path = (skins / "Default/posfront.bmp").string();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Prompt, FormatLangText(GetLangMessage(18), "posfront.bmp", "Default", false, true) + CRLF + path +
                                 CRLF + CRLF + GetLangMessage(16));
  EXPECT_EQ(CountLinesWith(Log(), "ERROR 53 (File not found) - Can't see file when attempting to load skin image: " +
                                      path),
            1);
  EXPECT_EQ(MainWindow().picScrollFront.Picture(), before);
}

// A pipe where a picture should be is never opened (the start would wait on it for ever): in the chosen
// skin the picture comes from Default, in Default itself the target keeps its picture and the log says so,
// with no box. A folder there is still reported as a missing file.
TEST_F(Skin, APipeWhereAPictureShouldBeIsLeftOutWithoutABox) {
  const fs::path skins = OwnDefaultSkin(folder);
  fs::create_directories(skins / "Piped/menu");
  for (const fs::path& pipe : {skins / "Piped/backmain.bmp", skins / "Piped/menu/tick.bmp",
                               skins / "Default/posfront.bmp", skins / "Default/menu/tick_invert.bmp"}) {
    fs::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  }
  const ctl::BitmapPtr before = MainWindow().picScrollFront.Picture();
  const gdi::COLORREF background = Pixel(630, 300);
  LoadSkin("Piped");
  EXPECT_TRUE(boxes.empty());
  const std::string posfront = (skins / "Default/posfront.bmp").string();
  EXPECT_EQ(CountLinesWith(Log(), "WARNING: \"" + posfront + "\" is not a plain file (a pipe, a socket or a device) - "
                                  "the skin image is left as it was."),
            1);
  EXPECT_EQ(MainWindow().picScrollFront.Picture(), before);
  EXPECT_EQ(Pixel(630, 300), background) << "the background from Default";
  EXPECT_EQ(CountLinesWith(Log(), "WARNING: Image list picture"), 1) << "tick_invert.bmp, in neither skin";
  for (const char* pipe : {"Piped/backmain.bmp", "Piped/menu/tick.bmp", "Default/posfront.bmp"})
    EXPECT_EQ(fs::status(skins / pipe).type(), fs::file_type::fifo) << pipe;

  fs::remove(skins / "Default/posfront.bmp");
  fs::create_directory(skins / "Default/posfront.bmp");
  LoadSkin("Default");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Prompt, FormatLangText(GetLangMessage(18), "posfront.bmp", "Default", false, true) + CRLF +
                                 posfront + CRLF + CRLF + GetLangMessage(16));
}

TEST_F(Skin, TheAboutLineDoublesEveryBlankAndStandsTopRight) {
  Hub().AboutText = std::string("Two words") + CRLF + "and more";
  Hub().VersionText = "v1.2.3";
  EXPECT_EQ(AboutLine(), "Two  wordsand  more   (v1.2.3)");
  LoadSkin("Default");
  gdi::Picture& back = gdi::PictureOf(MainWindow().picBack);
  const int right = back.Width() - 12, left = right - back.TextWidth(AboutLine());
  bool blueInside = false, blueOutside = false;
  for (int y = 0; y < back.TextHeight(); ++y)
    for (int x = 0; x < back.Width(); ++x)
      if (back.GetPixel(x, y) == kBlue) (x >= left && x < right ? blueInside : blueOutside) = true;
  EXPECT_TRUE(blueInside);
  EXPECT_FALSE(blueOutside);
}

TEST_F(Skin, ASkinChangeMakesAFreshSetOfPensAndBrushes) {
  const int live = gdi::LiveObjectCount();
  const uint32_t oldRed = Hub().GUIBrushRed;
  LoadSkin("Default");
  EXPECT_EQ(gdi::LiveObjectCount(), live);  // the old set was deleted
  EXPECT_NE(Hub().GUIBrushRed, oldRed);
  EXPECT_EQ(gdi::ObjectColour(oldRed), gdi::CLR_INVALID);
  for (size_t i = 64; i < 128; ++i) EXPECT_EQ(Hub().GUILevelBrush[i], Hub().GUIBrushRed);
  EXPECT_EQ(gdi::ObjectColour(Hub().GUILevelBrush[1]), gdi::RGB(6, 0, 0));
  DeleteGDIHandles();
  EXPECT_EQ(gdi::LiveObjectCount(), live - (8 + 9 + 64));  // pens, brushes and the 64 level brushes of a set
  CreateGDIHandles();

  Hub().RunningInvisible = true;  // nothing of a skin while invisible
  LoadSkin("Default");
  EXPECT_EQ(Hub().GUIBrushRed, Hub().GUILevelBrush[127]);
  EXPECT_EQ(CountLinesWith(Log(), "[Info] Loading skin: Default"), 2);
}

TEST(WindowRegion, CornersMirrorTheTopLeftPointForPoint) {
  const int W = 646, H = 529, T = 3, R = W - 1, B = H - 1;
  const auto p = RoundedWindowRegionPoints(W, H, T);
  for (size_t k = 0; k < 14; ++k) {
    EXPECT_EQ(p[27 - k].X, R + 1 - p[k].X) << k;  // top-right mirrors top-left
    EXPECT_EQ(p[27 - k].Y, p[k].Y) << k;
    EXPECT_EQ(p[28 + k].X, R + 1 - p[k].X) << k;  // bottom-right
    EXPECT_EQ(p[28 + k].Y, (B - 2) - (p[k].Y - T)) << k;
    EXPECT_EQ(p[55 - k].X, p[k].X) << k;  // bottom-left
    EXPECT_EQ(p[55 - k].Y, p[28 + k].Y) << k;
  }
  EXPECT_EQ(p[0].X, 3);
  EXPECT_EQ(p[0].Y, T + 12);
  EXPECT_EQ(p[13].X, 15);
  EXPECT_EQ(p[13].Y, T);
  EXPECT_EQ(p[14].X, R - 14);
  EXPECT_EQ(p[27].X, R - 2);
  EXPECT_EQ(p[28].Y, B - 14);
  EXPECT_EQ(p[41].Y, B - 2);
  EXPECT_EQ(p[42].X, 15);

  // the frameless window's outline follows its 640 x 523 client area
  const auto c = ClientAreaRegionPoints(640, 523);
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (const RegionPoint& q : c) {
    minX = std::min(minX, q.X);
    maxX = std::max(maxX, q.X);
    minY = std::min(minY, q.Y);
    maxY = std::max(maxY, q.Y);
  }
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 640);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 523);
}

}  // namespace
