// The MIDI message window: the 200-row queue, the rows it draws per frame, the log option, colours
// and resizing.
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <map>

#include "InternalFixture.h"
#include "core/PathHelpers.h"
#include "platform/qtview/ProgramFonts.h"
#include "support/TestFolder.h"
#include "ui/main/InternalWindowMode.h"
#include "ui/main/MessageQueue.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/MessageWindowView.h"

namespace {

constexpr int kPictureTop = 16;

// The colour most pixels of one drawn row have, black when nothing is drawn there. Row 0 is the
// newest, at the top; the middle of each 12-px band is sampled, away from descenders.
uint32_t RowColour(int row) {
  const QImage& pic = gdi::PictureOf(MessageWindow().picMessages).Image();
  std::map<uint32_t, int> counts;
  const int top = kPictureTop + 12 * row;
  for (int y = top + 2; y < top + 9 && y < pic.height(); y++)
    for (int x = 0; x < pic.width(); x++) {
      const uint32_t c = pic.pixel(x, y) & 0xFFFFFF;
      if (c != 0) counts[c]++;
    }
  uint32_t best = 0;
  int most = 0;
  for (const auto& [c, n] : counts)
    if (n > most) {
      best = c;
      most = n;
    }
  return best;
}

// &HBBGGRR of a row colour as the image holds it (0xRRGGBB).
uint32_t AsImageColour(int32_t bgr) {
  return static_cast<uint32_t>((bgr & 0xFF) << 16 | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

}  // namespace

class MessageWindowTest : public InternalWindowTest {
 protected:
  void SetUp() override {
    InternalWindowTest::SetUp();
    MessageWindow();  // loaded: the ticks the boxes start with take effect
    SetUsingSDI(2, false);
  }
};

TEST_F(MessageWindowTest, LoadTakesTheDesignedTicks) {
  EXPECT_TRUE(Hub().SDIQUsingColour);
  EXPECT_FALSE(Hub().SDIQLogText);
  EXPECT_TRUE(Hub().SDIQShowNotes);
  EXPECT_EQ(Hub().SDIMMColumnRect[1].Left, 56);
  EXPECT_EQ(Hub().SDIMMColumnRect[6].Right, 801);
}

TEST_F(MessageWindowTest, RowKeepsPositionIndexAndCutsItsText) {
  MainForm& H = Hub();
  H.PosTimeText = "01:23.45";
  H.EventIndex = 123456;
  AddSDIQMessage(12, 34, 0xFF, 16, "Meta: " + std::string(94, 'x'), 0x5A5A);
  H.EventIndex = 42;
  AddSDIQMessage(60, 100, 0x93, 3, "Note on", 0xDC00);
  EXPECT_EQ(H.SDIQCount, 2);
  const SDIQRowTexts meta = SDIQRowText(0);
  EXPECT_EQ(meta.Fields[0], "01:23.45");
  EXPECT_EQ(meta.Fields[1], "123456");  // the whole index, never its first five digits
  EXPECT_EQ(meta.Fields[2], " 12");
  EXPECT_EQ(meta.Fields[4], "255");
  EXPECT_EQ(meta.Fields[5], "--");
  EXPECT_EQ(meta.Fields[6], "Meta: " + std::string(79, 'x'));  // 85 of the 100 characters
  const SDIQRowTexts note = SDIQRowText(1);
  EXPECT_EQ(note.Fields[1], "   42");
  EXPECT_EQ(note.Fields[5], " 4");
  EXPECT_EQ(note.Fields[6], "Note on" + std::string(78, ' '));
}

TEST_F(MessageWindowTest, ABurstKeeps200RowsAndDrawsTheNewestThatFit) {
  MainForm& H = Hub();
  const int rowsThatFit = (529 - 16) / 12 + 1;
  ASSERT_EQ(H.SDIMMRowCount, rowsThatFit);
  for (int i = 0; i < 250; i++) AddSDIQMessage(0, 0, 0xB0, 0, "row " + std::to_string(i), 0x8000 | (i + 1));
  EXPECT_EQ(H.SDIQCount, 200);
  EXPECT_EQ(H.SDIQ[static_cast<size_t>(H.SDIQWriteIndex)].Colour & 0xFF, 51);  // the oldest kept is row 50
  DrawSDIQMessages();
  EXPECT_EQ(H.SDIQCount, 0);
  EXPECT_EQ(H.SDIQReadIndex, H.SDIQWriteIndex);
  // the newest row at the top, older ones below it, as far as the picture reaches
  const int visible = (gdi::PictureOf(MessageWindow().picMessages).Height() - kPictureTop) / 12;
  for (int row = 0; row < visible; row++)
    EXPECT_EQ(RowColour(row), AsImageColour(0x8000 | (250 - row))) << "row " << row;
  // nothing waits: the next frame draws nothing and moves nothing
  const QImage before = gdi::PictureOf(MessageWindow().picMessages).Image().copy();
  DrawSDIQMessages();
  EXPECT_EQ(gdi::PictureOf(MessageWindow().picMessages).Image(), before);
}

TEST_F(MessageWindowTest, ColourOptionAffectsOnlyRowsDrawnAfterwards) {
  AddSDIQMessage(0, 0, 0x90, 0, "green", 0xDC00);
  DrawSDIQMessages();
  SetSDIQUsingColour(false);
  AddSDIQMessage(0, 0, 0x90, 0, "white", 0x0000FF);
  DrawSDIQMessages();
  SetSDIQUsingColour(true);
  AddSDIQMessage(0, 0, 0x90, 0, "red", 0x0000FF);
  DrawSDIQMessages();
  EXPECT_EQ(RowColour(0), 0xFF0000u);
  EXPECT_EQ(RowColour(1), 0xFFFFFFu);
  EXPECT_EQ(RowColour(2), 0x00DC00u);
}

TEST_F(MessageWindowTest, LogOptionWritesOneLinePerRowWhenQueued) {
  std::vector<MsgBoxRequest> boxes;
  const auto folder = FreshTestFolder("sdiqlog");
  UseTestProgramFolder(folder, boxes);
  MessageWindow().chkLogText.SetValue(ctl::vbChecked);
  Hub().PosTimeText = "00:01.50";
  AddSDIQMessage(7, 127, 0xB2, 2, "Set volume", 0xFFFF);
  AddSDIQMessage(1, 2, 0xFF, 16, "Text event", 0x5A5A);
  const auto queued = ReadLogLines(folder);
  DrawSDIQMessages();
  const auto drawn = ReadLogLines(folder);
  EXPECT_EQ(drawn.size(), queued.size());
  EXPECT_EQ(CountLinesWith(queued, "00:01.50:   7 127 178 = Ch 3: Set volume"), 1);
  EXPECT_EQ(CountLinesWith(queued, "00:01.50:   1   2 255 = Ch--: Text event"), 1);
  EXPECT_EQ(CountLinesWith(queued, "SDIQLogText -> True"), 1);
  MessageWindow().chkLogText.SetValue(ctl::vbUnchecked);
  AddSDIQMessage(7, 0, 0xB2, 2, "quiet", 0xFFFF);
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder), "quiet"), 0);
  SetProgramFolderForTests("");
}

TEST_F(MessageWindowTest, MaximiseKeepsItsWidthAndRestoreGoesBackToTheLoadWidth) {
  MessageWindowModel& w = MessageWindow();
  MainForm& H = Hub();
  w.SetWindowState(2);
  w.UserResize(1400, 800);
  EXPECT_EQ(w.Width(), 1400 + kSizeableFrameWidth);
  EXPECT_EQ(w.picMessages.Height(), 800 - 73);
  EXPECT_EQ(H.SDIMMRowCount, (800 - 16) / 12 + 1);
  EXPECT_EQ(H.SDIMMScrollWidth, 792);
  w.SetWindowState(0);
  w.UserResize(1000, 400);
  EXPECT_EQ(w.Width(), 800);
  EXPECT_EQ(w.ScaleHeight(), 400);
  EXPECT_EQ(w.picMessages.Height(), 400 - 73);
  EXPECT_EQ(H.SDIMMRowCount, (400 - 16) / 12 + 1);
}

// A user dragging the window's edge in the normal state: the new height stays, the width snaps back.
TEST_F(MessageWindowTest, DraggedWindowKeepsOnlyItsNewHeightOnScreen) {
  ShowMessageWindowView(true);
  QWidget* view = MessageWindowWidget();
  ASSERT_NE(view, nullptr);
  const int loadWidth = Hub().SDIMMLoadScaleWidth;
  view->resize(loadWidth + 150, 420);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->size(), QSize(loadWidth, 420));
  EXPECT_EQ(MessageWindow().ScaleWidth(), loadWidth);
  EXPECT_EQ(MessageWindow().ScaleHeight(), 420);
  view->resize(loadWidth - 100, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->size(), QSize(loadWidth, 300));
  ShowMessageWindowView(false);
}

TEST_F(MessageWindowTest, WhileTheModeIsOffQueuedRowsWaitForItsReturn) {
  AddSDIQMessage(0, 0, 0xB0, 0, "waiting", 0xFFFF);
  SetUsingSDI(0, false);
  EXPECT_EQ(Hub().SDIQCount, 1);
  SetUsingSDI(2, false);
  DrawSDIQMessages();
  EXPECT_EQ(Hub().SDIQCount, 0);
  EXPECT_EQ(RowColour(0), 0xFFFF00u);
}

TEST_F(MessageWindowTest, StaticsPaintTheHeadingsIntoTheWindowAndHideTheirControls) {
  MessageWindowModel& w = MessageWindow();
  DrawSDIMMStatics();
  EXPECT_FALSE(w.lblHeadPos.Visible());
  EXPECT_FALSE(w.LnHead[0]->Visible());
  EXPECT_TRUE(w.LnSeparator[0]->Visible());
  const gdi::Picture& form = w.FormPicture;
  // the heading lines under "Raw Message" and "Interpreted Meaning", with the gap between them
  EXPECT_EQ(form.GetPixel(150, 32), gdi::RGB(255, 255, 255));
  EXPECT_EQ(form.GetPixel(500, 32), gdi::RGB(255, 255, 255));
  EXPECT_EQ(form.GetPixel(236, 32), gdi::RGB(0, 0, 0));
  int lit = 0;
  for (int y = 8; y < 25; y++)
    for (int x = 0; x < 113; x++) lit += form.GetPixel(x, y) == gdi::RGB(255, 255, 255);
  EXPECT_GT(lit, 20) << "\"Playback Position\" drawn in white";
  // the three headings are bold: the same caption drawn at normal weight lights clearly fewer pixels,
  // and the bold letters stand as far apart, so that the words keep their gap
  ASSERT_TRUE(LoadProgramFonts(KORVIL_PROGRAM_DIR).empty());  // the dialog font, as the program has it
  for (ctl::Label* heading : {&w.lblHeadPos, &w.lblHeadRaw, &w.lblHeadMeaning}) {
    SCOPED_TRACE(heading->Name());
    struct Ink {
      int Lit = 0, WidestGap = 0;  // the widest run of empty columns between the first and last letter
    };
    const auto inkOf = [heading] {
      Ink ink;
      int gap = -1;  // -1 before the first lit column
      for (int x = heading->Left(); x < heading->Left() + heading->Width(); x++) {
        int column = 0;
        for (int y = heading->Top(); y < heading->Top() + heading->Height(); y++)
          column += MessageWindow().FormPicture.GetPixel(x, y) == gdi::RGB(255, 255, 255);
        ink.Lit += column;
        if (column > 0) {
          ink.WidestGap = std::max(ink.WidestGap, gap);
          gap = 0;
        } else if (gap >= 0) {
          gap++;
        }
      }
      return ink;
    };
    DrawSDIMMStatics();
    const Ink bold = inkOf();
    heading->SetFontBold(false);
    DrawSDIMMStatics();
    const Ink normal = inkOf();
    heading->SetFontBold(true);
    EXPECT_GT(bold.Lit * 10, normal.Lit * 14) << bold.Lit << " bold, " << normal.Lit << " normal";
    EXPECT_GE(bold.WidestGap, normal.WidestGap);
  }
  // a caption changed by a language load is drawn again the same way
  w.lblHeadPos.SetCaption("");
  DrawSDIMMStatics();
  lit = 0;
  for (int y = 8; y < 25; y++)
    for (int x = 0; x < 113; x++) lit += w.FormPicture.GetPixel(x, y) == gdi::RGB(255, 255, 255);
  EXPECT_EQ(lit, 0);
}
