// The configuration window on screen (offscreen platform): its views show and change the models, it
// hides on close, switches tabs, checks number boxes, follows the language, shows hover help and draws
// its pictures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "SettingsWindowFixture.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "config/SettingsWindow.h"
#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"

namespace fs = std::filesystem;

namespace {

TEST_F(SettingsWindow, OpensFromItsModelsSwitchesTabsAndHidesOnClose) {
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Configuration");
  EXPECT_EQ(w->size(), QSize(521, 401));
  EXPECT_TRUE(View("frmSoundSystem")->isVisible());
  EXPECT_EQ(View<QLabel>("lblInfo")->text(), kIdleInfo);
  // the skin's tab icons, their magenta left out
  auto* tabs = View<qtview::TabStripView>("tsConfig");
  ASSERT_EQ(SF().Tabs().TabPictures().size(), 9u);
  const QImage header = tabs->grab(QRect(0, 0, tabs->width(), tabs->HeaderHeight())).toImage();
  const QRect firstTab = tabs->TabRect(0);
  int iconPixels = 0, magenta = 0;
  for (int y = 0; y < header.height(); ++y)
    for (int x = 0; x < header.width(); ++x) {
      const QColor c = header.pixelColor(x, y);
      magenta += c == QColor(255, 0, 255);
      iconPixels += firstTab.contains(x, y) && c.saturation() > 100;
    }
  EXPECT_EQ(magenta, 0);
  EXPECT_GT(iconPixels, 0);

  SelectTab(8);  // the ninth tab: its frame and the red warning
  EXPECT_EQ(SF().Tabs().SelectedIndex(), 8);
  EXPECT_FALSE(View("frmSoundSystem")->isVisible());
  EXPECT_TRUE(View("frmArduino")->isVisible());
  QWidget* warning = View("lblBuggyWarning");
  ASSERT_TRUE(warning->isVisible());
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(warning->geometry().bottomRight() - QPoint(2, 2)), QColor(255, 0, 0));
  SelectTab(1);
  EXPECT_FALSE(warning->isVisible());
  EXPECT_TRUE(View("frmGUI")->isVisible());

  // the preview animates only on its own tab, and closing stops it
  auto* animation = SF().FindAs<ctl::Timer>("tmrMWSAnimate");
  EXPECT_FALSE(animation->Enabled());
  SelectTab(3);
  EXPECT_TRUE(animation->Enabled());
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(SF().Visible());
  EXPECT_FALSE(animation->Enabled());
  EXPECT_EQ(SettingsFormView(), w);  // hidden, not gone

  ShowSettingsForm();  // the tab last selected, animating again
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(View<qtview::TabStripView>("tsConfig")->CurrentIndex(), 3);
  EXPECT_TRUE(View("frmModShape")->isVisible());
  EXPECT_TRUE(animation->Enabled());
}

TEST_F(SettingsWindow, EveryBoxAndButtonIsReachedByTheMouseOnEveryTab) {
  // A box standing on a frame's edge as its title ("Mix with shape #2") lies over the frame, not under it:
  // a click on it ticks it even while the frame it governs is disabled.
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  int checked = 0;
  for (int tab = 0; tab < 9; ++tab) {
    SelectTab(tab);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || b->objectName().isEmpty()) continue;
      const QPoint middle = b->mapTo(w, b->rect().center());
      QWidget* hit = w->childAt(middle);
      EXPECT_TRUE(hit == b || b->isAncestorOf(hit))
          << "tab " << tab << ": " << b->objectName().toStdString() << " lies under "
          << (hit ? hit->objectName().toStdString() : std::string("nothing"));
      ++checked;
    }
  }
  EXPECT_GT(checked, 60);
  SelectTab(3);
  auto* mix = View<QAbstractButton>("chkMWS2Using");
  ASSERT_NE(mix, nullptr);
  QTest::mouseClick(w->childAt(mix->mapTo(w, mix->rect().center())), Qt::LeftButton);
  EXPECT_EQ(SF().Chk("chkMWS2Using").Value(), ctl::vbChecked);
  EXPECT_TRUE(SF().Frm("frmMWS2").Enabled());
}

TEST_F(SettingsWindow, NumberBoxesRoundRewriteAndRefuseAsTheModelSays) {
  Open();
  SelectTab(2);
  MainForm& H = Hub();
  struct Case {
    const char* box;
    const char* pasted;
    const char* shown;
    bool valid;
  };
  const Case cases[] = {
      {"txtReverbMix", "4.5", "4", true},       {"txtReverbMix", "5.5", "6", true},
      {"txtReverbMix", "128", "128", false},    {"txtBendSensitivity", "127.4", "127.4", true},
      {"txtBendSensitivity", "-127", "-127", true}, {"txtBendSensitivity", "127.6", "127.6", false},
  };
  for (const Case& c : cases) {
    const float reverb = H.MIDIChanReverbDefault, bend = H.MIDIChanBendRangeDefault;
    Paste(c.box, c.pasted);
    auto* edit = View<QLineEdit>(c.box);
    EXPECT_EQ(edit->text(), c.shown) << c.box << " " << c.pasted;
    EXPECT_EQ(SF().Txt(c.box).Text(), c.shown);
    const QColor base = edit->palette().color(QPalette::Base);
    EXPECT_EQ(base == QColor(255, 0, 0), !c.valid) << c.box << " " << c.pasted;
    if (!c.valid) {
      EXPECT_EQ(H.MIDIChanReverbDefault, reverb);
      EXPECT_EQ(H.MIDIChanBendRangeDefault, bend);
    }
  }
  EXPECT_FLOAT_EQ(H.MIDIChanReverbDefault, 6.0f / 127.0f);     // the last valid reverb text
  EXPECT_FLOAT_EQ(H.MIDIChanBendRangeDefault, -127.0f / 12.0f);  // 127.6 left -127 in force

  // typing is limited to the box's length; a paste is taken whole and judged by the model
  auto* reverbEdit = View<QLineEdit>("txtReverbMix");
  reverbEdit->selectAll();
  QTest::keyClicks(reverbEdit, "1234");
  EXPECT_EQ(reverbEdit->text(), "123");
}

TEST_F(SettingsWindow, SkinFolderNamedDefaultInOtherCapitalsGivesNoSecondEntry) {
  fs::create_directories(fs::path(Folder()) / "image/skin/DeFaUlT");
  fs::create_directories(fs::path(Folder()) / "image/skin/Neon");
  Open();
  auto* skins = View<QComboBox>("cbGUISkin");
  ASSERT_EQ(skins->count(), 2);
  EXPECT_EQ(skins->itemText(0), "Default");
  EXPECT_EQ(skins->itemText(1), "Neon");
  EXPECT_EQ(skins->currentIndex(), 0);
}

TEST_F(SettingsWindow, ChangesInTheWindowAreSavedAndShownAfterARestart) {
  Open();
  SelectTab(0);
  auto* retro = View<QCheckBox>("chkUseRetro");
  QTest::mouseClick(retro, Qt::LeftButton);
  EXPECT_TRUE(Hub().UsingRetroPerc);
  SelectTab(2);
  Paste("txtChorusMix", "77");
  EXPECT_FLOAT_EQ(Hub().MIDIChanChorusDefault, 77.0f / 127.0f);
  SaveSettingsStart("startup.cfg");  // what the shutdown writes

  const std::string saved = ReadFile("startup.cfg");
  EXPECT_NE(saved.find("UseRetro 1"), std::string::npos) << saved;
  ResetSettingsFormForTests();
  ResetHub();
  Hub().LoggingOn = true;
  Hub().LocaleDecimal = ".";
  Open();
  EXPECT_TRUE(Hub().UsingRetroPerc);
  EXPECT_TRUE(View<QCheckBox>("chkUseRetro")->isChecked());
  EXPECT_EQ(View<QLineEdit>("txtChorusMix")->text(), "77");
}

}  // namespace
