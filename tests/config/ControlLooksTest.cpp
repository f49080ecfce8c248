// How the configuration window's controls look as their models change: number boxes that come back to
// the window's colours, the Apply button after a rebuild, access keys and translator mode's marks.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include "SettingsWindowFixture.h"
#include "config/SettingsForm.h"

namespace {

// The colour inside a box's view, away from its frame and its text.
QColor InsideColour(QWidget* w) { return w->grab().toImage().pixelColor(w->width() - 4, w->height() / 2); }

}  // namespace

TEST_F(SettingsWindow, NumberBoxesTurnedRedComeBackToTheWindowColours) {
  ASSERT_NE(Open(), nullptr);
  const QColor red(255, 0, 0);
  struct Case {
    int tab;
    const char* box;
    const char* bad;
    const char* good;  // nullptr: "Standard defaults" writes the good value
  };
  const Case cases[] = {
      {2, "txtReverbMix", "128", "100"},
      {2, "txtReverbMix", "128", nullptr},
      {2, "txtBendSensitivity", "500", "12"},
      {7, "txtPCSpkDurFullCycle", "0", "30"},
      {7, "txtPCSpkDurMinWaveCycles", "-1", "2"},
      {8, "txtArdDCMinSpeed", "-5", "90"},
      {8, "txtArdDCMaxFreq", "-1", "1364"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.bad);
    SelectTab(c.tab);
    auto* edit = View<QLineEdit>(c.box);
    ASSERT_NE(edit, nullptr);
    // the window's own colours: the Arduino boxes are disabled until calibration is ticked
    const QPalette::ColorGroup group = edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor base = QApplication::palette(edit).color(group, QPalette::Base);
    // set through the model: the Arduino boxes stay locked until calibration is ticked
    SF().Txt(c.box).SetText(c.bad);
    EXPECT_EQ(InsideColour(edit), red);
    if (c.good != nullptr)
      SF().Txt(c.box).SetText(c.good);
    else
      QTest::mouseClick(View<QPushButton>("cmdMIDICCRevert"), Qt::LeftButton);
    EXPECT_EQ(InsideColour(edit), base);
    EXPECT_EQ(edit->palette().color(group, QPalette::Text), QApplication::palette(edit).color(group, QPalette::Text));
  }
}

TEST_F(SettingsWindow, ApplyEndsDisabledAndButtonColouredThoughItsFrameWasDisabled) {
  ASSERT_NE(Open(), nullptr);
  auto* apply = View<QPushButton>("cmdSoundApply");
  ASSERT_NE(apply, nullptr);
  const QColor face = QApplication::palette(apply).color(QPalette::Button);
  ShowClickApply();
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_EQ(apply->palette().color(QPalette::Button), QColor(128, 255, 128));
  // a rebuild disables the sound-system frame, hides the hint with the frame still disabled, then
  // enables the frame again
  SF().Frm("frmSoundSystem").SetEnabled(false);
  HideClickApply();
  EXPECT_TRUE(View("frmSoundSystem")->isEnabled());
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(apply->palette().color(QPalette::Button), face);
  const QColor shown = apply->grab().toImage().pixelColor(4, apply->height() / 2);
  EXPECT_LT(std::abs(shown.red() - face.red()), 24) << "a face of the platform's button colour, not green";

  int clicks = 0;
  ctl::Handler program = SF().Cmd("cmdSoundApply").Click;
  SF().Cmd("cmdSoundApply").Click = [&] {
    ++clicks;
    program();
  };
  const std::string logBefore = Log();
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Log(), logBefore);
}

TEST_F(SettingsWindow, ALabelsAccessKeyFocusesTheControlAfterIt) {
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  struct Case {
    int tab;
    char key;
    const char* focused;
  };
  // "S&kin:", "Languag&e:", "&Bend sensitivity"
  const Case cases[] = {{1, 'k', "cbGUISkin"}, {1, 'e', "cbGUILang"}, {2, 'b', "txtBendSensitivity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    SelectTab(c.tab);
    QTest::keyClick(w, c.key, Qt::AltModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QWidget* f = QApplication::focusWidget();
    // an editable combo box's line edit takes the focus for it
    if (f->objectName().isEmpty() && f->parentWidget() != nullptr) f = f->parentWidget();
    EXPECT_EQ(f->objectName(), c.focused);
  }
}

TEST_F(SettingsWindow, TranslatorModeMarksSlidersLightBlueAndTextsBlue) {
  ASSERT_NE(Open(), nullptr);
  SelectTab(1);
  SF().Chk("cmdTranslatorModeNoLang").SetValue(ctl::vbChecked);
  // a slider has no text colour: its back colour turns light blue instead
  EXPECT_EQ(SF().Sld("sldGUIFPS").BackColor(), 0xFF8080);
  EXPECT_EQ(SF().Sld("sldGUIFPS").ForeColor(), -1);
  EXPECT_EQ(SF().Chk("chkUseEffects").ForeColor(), 0xFF0000);
  auto* slider = View<QSlider>("sldGUIFPS");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->grab().toImage().pixelColor(1, 1), QColor(128, 128, 255));
}
