// The sound and MIDI channel window: rows, refresh rules, mode switches and the drawn view.
#include <QLabel>
#include <QWidget>

#include "InternalFixture.h"
#include "engine/Tables.h"
#include "platform/qtview/ProgramFonts.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/InternalWindowMode.h"
#include "ui/main/NumberStrings.h"
#include "ui/main/SoundChannelWindow.h"
#include "ui/main/SoundChannelWindowView.h"

namespace {

std::string Cell(const std::vector<ctl::Label*>& column, int row) { return column[static_cast<size_t>(row)]->Caption(); }

// The row's eight value cells as one text.
std::string Row(int r) {
  std::string text;
  for (const ctl::Label* l : SoundChannelWindow().SoundRow(r)) text += l->Caption() + "|";
  return text;
}

// What the per-frame redraw does: the snapshot, then the refresh.
void Frame() {
  SnapshotChanChanges(true);
  UpdateDebugSC();
}

// Pixels of a label's text, as drawn.
int Ink(QWidget* label) {
  const QImage shot = label->grab().toImage();
  int ink = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) > 40;
  return ink;
}

const std::string kIdleRow = "Off|-|-|-|-|-|-|-|";

}  // namespace

TEST_F(InternalWindowTest, RowsPastTheLastVoiceKeepOffAndDashes) {
  MakeVoices(8);
  ClearSoundChannels();
  for (int v = 0; v < 8; v++) Hold(v, 0, 60);
  UpdateDebugSC();
  EXPECT_EQ(Row(7), "Att|1000|C|Sine|262|44100|-|C  5|");
  for (int r = 8; r < 24; r++) EXPECT_EQ(Row(r), kIdleRow) << "row " << r;
}

TEST_F(InternalWindowTest, OnlyTheFirst24VoicesAreShown) {
  MakeVoices(32);
  ClearSoundChannels();
  for (int v = 0; v < 32; v++) Hold(v, 1, 64);
  UpdateDebugSC();
  EXPECT_EQ(SoundChannelWindow().lblInUse.size(), 24u);
  for (int r = 0; r < 24; r++) EXPECT_EQ(Cell(SoundChannelWindow().lblInUse, r), "Att");
  EXPECT_EQ(Cell(SoundChannelWindow().lblChanNum, 23), "23");
}

TEST_F(InternalWindowTest, PhaseLoudnessPanAndFilterCells) {
  MakeVoices(4);
  ClearSoundChannels();
  MainForm& H = Hub();
  struct Case {
    float pan;
    const char* shown;
  };
  const Case pans[] = {{0.01f, "C"}, {-0.01f, "C"}, {0.0f, "C"}, {0.5f, "50 R"}, {-0.25f, "25 L"}, {1.0f, "100 R"}};
  Hold(0, 2, 69);
  H.MIDIChan[2].Vol = 0.5f;
  mixer_.audibility[200] = 0.8f;
  for (const Case& c : pans) {
    mixer_.pan[200] = c.pan;
    UpdateDebugSC();
    EXPECT_EQ(Cell(SoundChannelWindow().lblPan, 0), c.shown) << c.pan;
  }
  EXPECT_EQ(Cell(SoundChannelWindow().lblVol, 0), "400");
  // the phases of a held voice, then a releasing one; the voice's own low-pass shows its cutoff
  H.SC.InAttack[0] = 0;
  H.SC.InDecay[0] = 1;
  UpdateDebugSC();
  EXPECT_EQ(Cell(SoundChannelWindow().lblInUse, 0), "Dec");
  H.SC.InDecay[0] = 0;
  UpdateDebugSC();
  EXPECT_EQ(Cell(SoundChannelWindow().lblInUse, 0), "Sus");
  H.SC.Held[0] = 0;
  H.SC.Releasing[0] = 1;
  H.SC.FMODFiltLowID[0] = 77;
  mixer_.params[{77, 0}] = 1234.5f;
  UpdateDebugSC();
  EXPECT_EQ(Cell(SoundChannelWindow().lblInUse, 0), "Rel");
  EXPECT_EQ(Cell(SoundChannelWindow().lblFilterFreq, 0), "1234");  // halves go to the even neighbour
  // idle again: back to "Off" and dashes, and unjoined
  H.SC.Releasing[0] = 0;
  UpdateDebugSC();
  EXPECT_EQ(Row(0), kIdleRow);
  EXPECT_EQ(H.JoinedMIDIChan[0], 255);
}

TEST_F(InternalWindowTest, AVoiceMovingToAnotherNoteOnItsChannelShowsTheNewNote) {
  MakeVoices(2);
  ClearSoundChannels();
  Hold(0, 3, 60);
  UpdateDebugSC();
  EXPECT_EQ(Cell(SoundChannelWindow().lblMIDINote, 0), Hub().MIDINoteName[60]);
  // the same voice goes straight on to another note and wave, without becoming idle
  Hub().SC.MIDINote[0] = 67;
  Hub().SC.OscRate[0] = 392;
  mixer_.params[{100, 0}] = 4;
  UpdateDebugSC();
  EXPECT_EQ(Cell(SoundChannelWindow().lblMIDINote, 0), Hub().MIDINoteName[67]);
  EXPECT_EQ(Cell(SoundChannelWindow().lblOscType, 0), "Saw");
  EXPECT_EQ(Cell(SoundChannelWindow().lblOscFreq, 0), "392");
}

TEST_F(InternalWindowTest, JoinLineReportsChangesAndTakesTheChannelColour) {
  MakeVoices(4);
  ClearSoundChannels();
  EXPECT_TRUE(JoinLine(2, 5));
  EXPECT_FALSE(JoinLine(2, 5));
  const SoundChannelWindowModel& w = SoundChannelWindow();
  for (const ctl::Line* l : {w.LnLMIDI[2], w.LnVMIDI[2], w.LnRMIDI[2]}) {
    EXPECT_TRUE(l->Visible());
    EXPECT_EQ(l->BorderColor(), GetLineCol(5));
  }
  // channel 15's vertical segment lies 8 px left of the channel numbers, channel 0's at 338.9 px
  EXPECT_FLOAT_EQ(Hub().JoinX[15], 440.0f);
  EXPECT_NEAR(Hub().JoinX[0], 338.9f, 0.001f);
  // from the row's note label across, down to the channel's row, across to its number
  EXPECT_EQ(w.LnLMIDI[2]->X1(), 329);
  EXPECT_EQ(w.LnVMIDI[2]->X1(), 373);  // 440 - 10 x 6.74, rounded
  EXPECT_EQ(w.LnVMIDI[2]->Y1(), 80 + 32 + 4);
  EXPECT_EQ(w.LnVMIDI[2]->Y2(), 80 + 80 + 8 + 4);
  EXPECT_EQ(w.LnRMIDI[2]->X2(), 448);
  EXPECT_TRUE(JoinLine(2, 255));
  EXPECT_FALSE(w.LnVMIDI[2]->Visible());
}

TEST_F(InternalWindowTest, SwitchingOnWhileIdleFillsTheMIDICellsAtOnce) {
  MakeVoices(4);
  MainForm& H = Hub();
  H.MIDIChan[4].ProgNum = 42;
  H.MIDIChan[4].Sustain = true;
  H.MIDIChan[4].BendRange = 2.0f / 12.0f;
  H.MIDIChan[4].AttackCC = 70;
  H.MIDIChan[4].PortaRate = 100;
  H.MIDIChan[4].PortaOn = true;
  SetUsingSDI(1, true);
  EXPECT_TRUE(H.UsingSDISC);
  EXPECT_FALSE(H.UsingSDIMM);
  const SoundChannelWindowModel& w = SoundChannelWindow();
  EXPECT_EQ(Cell(w.lblMIDIInstProg, 4), " 42");
  EXPECT_EQ(Cell(w.lblMIDISustPed, 4), "On");
  EXPECT_EQ(Cell(w.lblMIDIPitchSens, 4), "2.0");
  EXPECT_EQ(Cell(w.lblMIDITimeAtt, 4), " +6");
  EXPECT_EQ(Cell(w.lblMIDIPorta, 4), "100");
  EXPECT_EQ(w.lblMIDIPorta[4]->ForeColor(), 0x0000FF);  // red while portamento is on
  EXPECT_EQ(Cell(w.lblMIDIVol, 4), "127");
  // the main window's marks are kept for its own next frame
  EXPECT_TRUE(H.MIDIChan[4].Changed.Vol);
}

TEST_F(InternalWindowTest, SwitchingOnWhilePlayingFillsTheCellsAtTheNextFrame) {
  MakeVoices(4);
  Hub().IsPlaying = true;
  Hub().MIDIChan[0].ProgNum = 9;
  SetUsingSDI(1, false);
  EXPECT_EQ(Cell(SoundChannelWindow().lblMIDIInstProg, 0), "");
  Frame();
  EXPECT_EQ(Cell(SoundChannelWindow().lblMIDIInstProg, 0), "  9");
  // a cell whose flag is not set keeps its text; the poly count is written every frame
  Hub().MIDIChan[0].ProgNum = 10;
  Hub().MIDIChan[0].NotesOn = 3;
  Frame();
  EXPECT_EQ(Cell(SoundChannelWindow().lblMIDIInstProg, 0), "  9");
  EXPECT_EQ(Cell(SoundChannelWindow().lblMIDIPoly, 0), "  3");
}

TEST_F(InternalWindowTest, ModeSwitchSetsTheFlagsAndLaysOutTheMessageWindow) {
  SetUsingSDI(2, false);
  EXPECT_TRUE(Hub().UsingSDIMM);
  EXPECT_FALSE(Hub().UsingSDISC);
  EXPECT_EQ(Hub().SDIMMRowCount, (529 - 16) / 12 + 1);
  SetUsingSDI(0, false);
  EXPECT_FALSE(Hub().UsingSDIMM);
  EXPECT_EQ(Hub().UsingSDI, 0);
}

TEST_F(InternalWindowTest, ViewDrawsJoinLinesAndTheSpeakerNoteBackground) {
  MakeVoices(4);
  ShowDebugSCForm(true);
  ClearSoundChannels();
  Hold(1, 9, 38);
  UpdateDebugSC();
  SoundChannelWindow().lblMIDINote[3]->SetBackColor(0x0000FF);  // the PC speaker plays voice 3
  QWidget* view = SoundChannelWindowWidget();
  ASSERT_NE(view, nullptr);
  QImage shot = view->grab().toImage();
  const MainForm& H = Hub();
  const int x = static_cast<int>(H.JoinX[9]);
  const int y = static_cast<int>((H.SoundRowY[1] + H.MIDIRowY[9]) / 2);
  EXPECT_EQ(shot.pixelColor(x, y).rgb() & 0xFFFFFF, 0x009FFFu) << "channel 10's colour on the join line";
  const ctl::Label& note3 = *SoundChannelWindow().lblMIDINote[3];
  EXPECT_EQ(shot.pixelColor(note3.Left() + note3.Width() - 1, note3.Top() + 1).rgb() & 0xFFFFFF, 0xFF0000u);
  ResetDebugNoteColours();
  shot = view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(note3.Left() + note3.Width() - 1, note3.Top() + 1).rgb() & 0xFFFFFF, 0u);
  // closing hides the window and puts the combo box back to "None"
  view->close();
  EXPECT_FALSE(SoundChannelWindow().Visible());
}

// A heading that reaches past the window's inner area has its letters cut at the edge.
TEST_F(InternalWindowTest, EveryHeadingLiesInsideTheWindow) {
  ShowDebugSCForm(true);
  QWidget* view = SoundChannelWindowWidget();
  ASSERT_NE(view, nullptr);
  int headings = 0;
  for (QLabel* label : view->findChildren<QLabel*>()) {
    if (!label->objectName().startsWith("LabelHead")) continue;
    ++headings;
    const QRect at(label->mapTo(view, QPoint(0, 0)), label->size());
    EXPECT_TRUE(view->rect().contains(at)) << label->text().toStdString() << " at " << at.x() << ", " << at.y()
                                           << " width " << at.width() << " in " << view->width();
  }
  EXPECT_GT(headings, 30);
  view->close();
}

// "System mode: " reads as the mode picture's caption: its text ends right beside the picture.
TEST_F(InternalWindowTest, SystemModeLabelEndsBesideTheModePicture) {
  ASSERT_TRUE(LoadProgramFonts(KORVIL_PROGRAM_DIR).empty());
  ShowDebugSCForm(true);
  QWidget* view = SoundChannelWindowWidget();
  ASSERT_NE(view, nullptr);
  auto* label = view->findChild<QLabel*>("LabelSysMode");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry(), QRect(904, 496, 80, 17));
  EXPECT_EQ(label->geometry().right() + 1, SoundChannelWindow().picSysMode.Left());
  const QImage shot = label->grab().toImage();
  int firstInk = shot.width(), lastInk = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) > 40) {
        firstInk = std::min(firstInk, x);
        lastInk = std::max(lastInk, x);
      }
  EXPECT_GT(firstInk, 0) << "the text is cut at the left";
  // right-aligned, with only the blank after the colon between the text and the picture
  EXPECT_GE(lastInk, shot.width() - 8);
  view->close();
}

TEST_F(InternalWindowTest, TheWidestValuesShowWholeInTheNarrowCells) {
  ASSERT_TRUE(LoadProgramFonts(KORVIL_PROGRAM_DIR).empty());  // as the program does before any window
  ShowDebugSCForm(true);
  QWidget* view = SoundChannelWindowWidget();
  ASSERT_NE(view, nullptr);
  SoundChannelWindowModel& w = SoundChannelWindow();
  struct Case {
    ctl::Label* cell;
    const char* text;
  } cases[] = {{w.lblMIDIVol[0], "127"},       {w.lblMIDIExp[5], "127"},      {w.lblMIDIInstProg[15], "127"},
               {w.lblMIDIFilterReso[3], "127"}, {w.lblVol[7], "100"},         {w.lblMIDIPoly[1], "128"},
               {w.lblMIDITimeAtt[2], "+63"},    {w.lblMIDIVibDelay[9], "-64"}, {w.lblMIDISustPed[4], "Off"}};
  for (const Case& c : cases) {
    c.cell->SetCaption(c.text);
    auto* shown = view->findChild<QLabel*>(QString::fromStdString(c.cell->Name() + "(" + std::to_string(c.cell->Index()) + ")"));
    ASSERT_NE(shown, nullptr) << c.cell->Name();
    // the same text, font and alignment with room to spare
    QLabel whole(c.text);
    whole.setFont(shown->font());
    QPalette black = shown->palette();
    black.setColor(QPalette::Window, Qt::black);
    whole.setPalette(black);
    whole.setAutoFillBackground(true);
    whole.setAlignment(shown->alignment());
    whole.resize(shown->width() + 40, shown->height());
    EXPECT_GT(Ink(shown), 0) << c.cell->Name();
    EXPECT_EQ(Ink(shown), Ink(&whole)) << c.cell->Name() << " " << c.text;
  }
  view->close();
}
