// The Sound Canvas display: centring, scrolling and hiding of the text line, and the ten dot pages,
// driven through the timers' models.
#include "DisplayFixture.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/SoundCanvas.h"

namespace {

using SoundCanvas = DisplayTest;

TEST_F(SoundCanvas, ShortTextsAreCentredAndHideAfterTheirTime) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"A", "        A"},
      {"Fifteen chars!!", " Fifteen chars!!"},
      {"Sixteen chars!!!", "Sixteen chars!!!"},
      {"", "        "},
      {"\xC3\xA9t\xC3\xA9", "       \xC3\xA9t\xC3\xA9"},  // characters, not bytes
  };
  MainWindowModel& W = MainWindow();
  for (const Case& c : cases) {
    SetSCText(c.text);
    EXPECT_EQ(Hub().SCText, c.shown) << c.text;
    EXPECT_EQ(W.txtSCText.Caption(), c.shown);
    EXPECT_TRUE(W.txtSCText.Visible());
    EXPECT_TRUE(W.shaSCText.Visible());
    EXPECT_TRUE(W.tmrSCTextHide.Enabled());
    EXPECT_EQ(W.tmrSCTextHide.Interval(), 3500);
    EXPECT_FALSE(W.tmrSCTextScroll.Enabled());
  }
  W.tmrSCTextHide.Fire();
  EXPECT_FALSE(W.txtSCText.Visible());
  EXPECT_FALSE(W.shaSCText.Visible());
  EXPECT_FALSE(W.tmrSCTextHide.Enabled());
}

TEST_F(SoundCanvas, LongTextsWaitThenScrollOneCharacterAtATime) {
  MainWindowModel& W = MainWindow();
  const std::string text = "ABCDEFGHIJKLMNOPQ";  // 17 characters
  SetSCText(text);
  EXPECT_EQ(W.txtSCText.Caption(), "ABCDEFGHIJKLMNOP");
  EXPECT_TRUE(W.tmrSCTextScroll.Enabled());
  EXPECT_EQ(W.tmrSCTextScroll.Interval(), 2000);
  EXPECT_FALSE(W.tmrSCTextHide.Enabled());
  W.tmrSCTextScroll.Fire();
  EXPECT_EQ(W.tmrSCTextScroll.Interval(), 300);
  EXPECT_EQ(W.txtSCText.Caption(), "BCDEFGHIJKLMNOPQ");
  W.tmrSCTextScroll.Fire();
  EXPECT_EQ(W.txtSCText.Caption(), "CDEFGHIJKLMNOPQ");
  for (int i = 3; i < 17; ++i) W.tmrSCTextScroll.Fire();
  EXPECT_EQ(W.txtSCText.Caption(), "Q");
  EXPECT_TRUE(W.txtSCText.Visible());
  W.tmrSCTextScroll.Fire();
  EXPECT_FALSE(W.txtSCText.Visible());
  EXPECT_FALSE(W.tmrSCTextScroll.Enabled());

  // a new text replaces a scrolling one at once
  SetSCText(text);
  W.tmrSCTextScroll.Fire();
  SetSCText("Hi");
  EXPECT_EQ(W.txtSCText.Caption(), "       Hi");
  EXPECT_FALSE(W.tmrSCTextScroll.Enabled());
  // a text far beyond the display keeps its first 255 characters and still ends
  SetSCText(std::string(300, 'x'));
  EXPECT_EQ(Hub().SCTextLen, 255);
  for (int i = 0; i < 255; ++i) W.tmrSCTextScroll.Fire();
  EXPECT_FALSE(W.txtSCText.Visible());
}

TEST_F(SoundCanvas, NothingChangesWhileSeekingOrSwitchedOff) {
  MainWindowModel& W = MainWindow();
  for (bool seeking : {true, false}) {
    Hub().Seeking = seeking;
    Hub().UsingSCLCD = !seeking ? false : true;
    SetSCText("Hello");
    EXPECT_EQ(Hub().SCText, "");
    EXPECT_FALSE(W.txtSCText.Visible());
  }
}

// The centre of dot (row, col) in picSCPage, and a pixel of the outline between two dots.
gdi::COLORREF Dot(int row, int col) { return gdi::PictureOf(MainWindow().picSCPage).GetPixel(10 * col + 6, 6 * row + 2); }

TEST_F(SoundCanvas, TenDotPagesShowTheirDotsAndHideAfterTheirTime) {
  MainWindowModel& W = MainWindow();
  MainForm& H = Hub();
  for (int page = 1; page <= 10; ++page) {
    // page p lights the dots of row p - 1 up to column p - 1, and the whole last column
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j)
        H.SCPageData[static_cast<size_t>((page - 1) * 256 + 16 * i + j)] =
            (i == page - 1 && j < page) || j == 15 ? 0x10 : 0;
  }
  for (int page = 1; page <= 10; ++page) {
    ShowSCPage(static_cast<uint8_t>(page));
    EXPECT_TRUE(W.picSCPage.Visible());
    EXPECT_TRUE(W.shaSCPage.Visible());
    EXPECT_TRUE(W.tmrSCPageHide.Enabled());
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const bool lit = (i == page - 1 && j < page) || j == 15;
        EXPECT_EQ(Dot(i, j), lit ? kBlack : kDeepBlue) << page << ": " << i << "," << j;
      }
    // neighbouring dots share a light blue outline
    EXPECT_EQ(gdi::PictureOf(W.picSCPage).GetPixel(11, 2), kLightBlue);
    EXPECT_EQ(gdi::PictureOf(W.picSCPage).GetPixel(6, 5), kLightBlue);
  }
  W.tmrSCPageHide.Fire();
  EXPECT_FALSE(W.picSCPage.Visible());
  EXPECT_FALSE(W.shaSCPage.Visible());
  EXPECT_FALSE(W.tmrSCPageHide.Enabled());
}

}  // namespace
