// Texts whose boxes the windows fix show whole with the program's own fonts (loaded from the program
// folder as the program loads them): every help text in the configuration window's information box,
// the short texts of its fixed-size boxes, the instrument menu's category captions and the MIDI
// messages window's sub-headings.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <climits>
#include <utility>
#include <vector>

#include "SettingsWindowFixture.h"
#include "config/HoverHelp.h"
#include "config/MIDIOutTab.h"
#include "core/LangMessages.h"
#include "platform/qtview/Gdi.h"
#include "platform/qtview/ProgramFonts.h"
#include "platform/qtview/TextFit.h"
#include "platform/qtview/ViewBinding.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MenuView.h"
#include "ui/main/MessageWindow.h"

namespace {

constexpr int kTall = INT_MAX / 4;  // for single-line texts: only the width counts

class TextsFit : public SettingsWindow {
 protected:
  void SetUp() override {
    SettingsWindow::SetUp();
    ASSERT_TRUE(LoadProgramFonts(KORVIL_PROGRAM_DIR).empty());
  }
  // The whole text of a label's view inside its frame, with the font the view shows it in.
  static ::testing::AssertionResult ShowsWhole(const QLabel& label) {
    const QRect room = qtview::LabelTextRect(label, label.font());
    const QRect need = QFontMetrics(label.font()).boundingRect(QRect(0, 0, room.width(), kTall),
                                                               qtview::LabelTextFlags(label), label.text());
    if (need.width() <= room.width() && need.height() <= room.height()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << need.width() << " x " << need.height() << " needed, " << room.width()
                                         << " x " << room.height() << " there, " << label.font().pixelSize()
                                         << " px: " << label.text().toStdString();
  }
  static ::testing::AssertionResult LineFits(const QFont& font, const QString& text, int width) {
    if (qtview::TextFits(font, text, QSize(width, kTall), Qt::TextSingleLine)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QFontMetrics(font).horizontalAdvance(text) << " px needed, " << width
                                         << " there: " << text.toStdString();
  }
};

TEST_F(TextsFit, EveryHelpTextShowsWholeInTheInformationBoxWhichKeepsItsPlace) {
  ASSERT_NE(Open(), nullptr);
  auto* info = View<QLabel>("lblInfo");
  const QRect box = info->geometry();
  const QFont ownFont = info->font();
  std::vector<std::pair<std::string, std::string>> texts;  // (shown for, text)
  for (const ctl::Control* c : SF().Controls())
    if (!c->Tag().empty())
      texts.emplace_back(c->Name(), FormatLangText(c->Tag(), "16", "16", false, true));
  ctl::ComboBox& reset = SF().Cbo("cbMIDIOutResetTrans");
  for (int type = 0; type < reset.ListCount(); ++type) {
    reset.SetListIndex(type);
    ShowMIDIOutResetHelp();
    texts.emplace_back("reset type " + std::to_string(type), SF().Lbl("lblInfo").Caption());
  }
  ASSERT_GT(texts.size(), 80u);
  for (const auto& [name, text] : texts) {
    ShowInfoText(text);
    EXPECT_TRUE(ShowsWhole(*info)) << name;
    EXPECT_EQ(info->geometry(), box) << name;
  }
  // a short text keeps the window's own font
  SettingsForm_MouseMove();
  EXPECT_EQ(info->font(), ownFont);
}

TEST_F(TextsFit, FixedBoxesShowTheirWholeTexts) {
  ASSERT_NE(Open(), nullptr);
  // every reset type as the closed list shows it
  SelectTab(5);
  auto* reset = View<QComboBox>("cbMIDIOutResetTrans");
  for (int type = 0; type < SF().Cbo("cbMIDIOutResetTrans").ListCount(); ++type) {
    SF().Cbo("cbMIDIOutResetTrans").SetListIndex(type);
    ASSERT_EQ(reset->currentIndex(), type);
    EXPECT_TRUE(LineFits(reset->font(), reset->currentText(), qtview::ComboBoxTextRect(*reset).width()));
  }
  EXPECT_EQ(reset->geometry().size(), QSize(81, 21));
  // the lowest PC speaker note with its frequency, for every note of the list
  SelectTab(7);
  auto* hz = View<QLabel>("lblPCSpkMinHz");
  auto* note = View<QLabel>("lblPCSpkMinNote");
  ctl::ComboBox& notes = SF().Cbo("cbPCSpkMinNote");
  for (int i = 0; i < notes.ListCount(); ++i) {
    notes.SetListIndex(i);
    EXPECT_TRUE(ShowsWhole(*hz));
    EXPECT_TRUE(ShowsWhole(*note));
  }
  EXPECT_EQ(hz->text(), "(493.9 Hz)");
  EXPECT_EQ(hz->size(), QSize(49, 17));
  // the widest numbers of the bend box
  SelectTab(2);
  auto* bend = View<QLineEdit>("txtBendSensitivity");
  for (const char* text : {"127.40", "-127.00", "2.00"}) {
    SF().Txt("txtBendSensitivity").SetText(text);
    ASSERT_EQ(bend->text(), text);
    EXPECT_TRUE(LineFits(bend->font(), bend->text(), qtview::LineEditTextRect(*bend).width()));
  }
  EXPECT_EQ(bend->size(), QSize(33, 19));
}

TEST_F(TextsFit, EveryCheckBoxAndOptionButtonShowsItsWholeCaption) {
  QWidget* window = Open();
  ASSERT_NE(window, nullptr);
  int seen = 0;
  for (int tab = 0; tab < 9; ++tab) {
    SelectTab(tab);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || b->text().isEmpty() ||
          (qobject_cast<QCheckBox*>(b) == nullptr && qobject_cast<QRadioButton*>(b) == nullptr))
        continue;
      ++seen;
      const QRect room = qtview::ButtonTextRect(*b);
      EXPECT_TRUE(qtview::TextFits(b->font(), b->text(), QSize(room.width(), kTall),
                                   Qt::TextSingleLine | Qt::TextShowMnemonic))
          << b->objectName().toStdString() << ": " << QFontMetrics(b->font()).horizontalAdvance(b->text())
          << " px for " << room.width() << ": " << b->text().toStdString();
    }
  }
  EXPECT_GT(seen, 30);
}

TEST_F(TextsFit, InstrumentCategoriesLeaveRoomForTheSubmenuArrow) {
  StartWithSettings(nullptr);
  int categories = 0;
  for (int c = 0; c < 16; ++c) {
    const auto* item = MainWindow().FindAs<ctl::MenuItem>("mnuGUIGenInstCat", c);
    ASSERT_NE(item, nullptr);
    const QString caption = QString::fromStdString(item->Caption());
    EXPECT_TRUE(qtview::TextFits(CategoryCaptionFont(caption), caption, QSize(kCategoryCaptionRoom, 17),
                                 kCategoryCaptionFlags))
        << caption.toStdString();
    ++categories;
  }
  EXPECT_EQ(categories, 16);
}

TEST_F(TextsFit, MessageWindowHeadingsShowWholeAndSubHeadingsBreakAtTheirBlanks) {
  StartWithSettings(nullptr);
  MessageWindowModel& w = MessageWindow();
  const std::vector<ctl::Label*> headings = {&w.lblHeadPos, &w.lblHeadRaw, &w.lblHeadMeaning};
  const std::vector<ctl::Label*> subHeadings = {&w.lblHeadPosTime, &w.lblHeadPosEventIndex, &w.lblHeadData1,
                                                &w.lblHeadData2,   &w.lblHeadMsg,           &w.lblHeadMIDIChan,
                                                &w.lblHeadAction};
  EXPECT_EQ(w.lblHeadData1.Caption(), "  Data   1");
  for (const std::vector<ctl::Label*>* group : {&headings, &subHeadings}) {
    for (ctl::Label* label : *group) {
      // measured as the window draws it: the label's font, centred and wrapped in the label's box
      gdi::Picture pic(1, 1);
      QFont font(QString::fromStdString(label->FontName()));
      font.setPixelSize(qtview::FontPixelSize(label->FontSize()));
      font.setBold(label->FontBold());
      pic.SetFont(font);
      gdi::RECT r{0, 0, label->Width(), label->Height()};
      pic.DrawText(label->Caption(), r, gdi::DT_CENTER | gdi::DT_WORDBREAK | gdi::DT_CALCRECT);
      EXPECT_LE(r.Right, label->Width()) << label->Name();
      EXPECT_LE(r.Bottom, label->Height()) << label->Name();
      const QString words = QString::fromStdString(label->Caption()).trimmed();
      const int lines = group == &subHeadings && words.contains(QLatin1Char(' ')) ? 2 : 1;
      EXPECT_EQ(r.Bottom, lines * pic.TextHeight()) << label->Name();
    }
  }
}

}  // namespace
