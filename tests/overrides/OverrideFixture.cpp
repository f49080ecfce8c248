#include "OverrideFixture.h"

#include <QTest>
#include <QWindow>
#include <algorithm>

#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelColours.h"
#include "support/TestFolder.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/OverrideOther.h"

void HoldShift(bool down) {
  static QWindow* window = new QWindow();
  if (down)
    QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
  else
    QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
}

void OverrideTest::SetUp() {
  ResetHub();
  folder_ = FreshTestFolder("override");
  UseTestProgramFolder(folder_, boxes_);
  ResetMainWindowForTests();
  ResetOverrideOtherForTests();
  SetUpVolCurve();
  FillChanChangedFlags(Hub().ChanFlagsAllTrue, true);
  SetUpLineCol();
  MainForm& h = Hub();
  h.FMODSystem = 1;
  for (int p = 0; p < 128; ++p) {
    MIDIInstrument& i = h.MIDIInsts[size_t(p)].Var[0];
    i.Program = uint8_t(p);
    i.Name = "Inst - " + std::to_string(p);
    i.NameLen = int32_t(i.Name.size());
    h.MIDIInsts[size_t(p)].NumVars = 1;
  }
  for (uint8_t ch = 0; ch < 16; ++ch) h.MIDIChan[ch].Inst = h.MIDIInsts[0].Var[0];
  SetPopupMenuRunner([this](int32_t hMenu) {
    shown_.push_back(hMenu);
    return choice_;
  });
  LoadMenus();
}

void OverrideTest::TearDown() {
  HoldShift(false);
  SetPopupMenuRunner(nullptr);
}

void OverrideTest::GiveVariations(int32_t prog, const std::vector<std::pair<uint8_t, uint8_t>>& banks) {
  MIDIInstVariations& v = Hub().MIDIInsts[size_t(prog)];
  v.NumVars = 1;
  for (auto [msb, lsb] : banks) {
    MIDIInstrument i = v.Var[0];
    i.BankMSB = msb;
    i.BankLSB = lsb;
    i.Name = "Var - " + std::to_string(msb);
    v.Var[size_t(v.NumVars++)] = i;
  }
}

void OverrideTest::LoadMenus() {
  SetUpInstMenuHandles();
  SetUpInstMenuItems();
}

std::vector<std::string> OverrideTest::LogLines() const { return ReadLogLines(folder_); }

bool OverrideTest::Logged(const std::string& text) const { return CountLinesWith(LogLines(), text) > 0; }
