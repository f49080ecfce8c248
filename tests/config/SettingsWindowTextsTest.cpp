// Texts of the configuration window on screen: a language's captions, help texts and lists, the files a
// new language gets, translator mode with its keys, and the hover help of the information box.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "SettingsWindowFixture.h"

namespace fs = std::filesystem;

namespace {

class SettingsTexts : public SettingsWindow {
 protected:
  // Chooses a list entry with the keyboard, as a user does (the combo box's own key handling).
  void Choose(const char* combo, int index) {
    auto* box = View<QComboBox>(combo);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  }
  int LangIndex(const std::string& folder) {
    for (size_t i = 0; i < SF().LangFolders.size(); ++i)
      if (SF().LangFolders[i] == folder) return static_cast<int>(i);
    return -1;
  }
  // Every file of a language folder with its text.
  std::map<std::string, std::string> Files(const std::string& lang) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(Folder()) / "lang" / lang))
      if (e.is_regular_file()) out[e.path().string()] = ReadFile(fs::relative(e.path(), Folder()).string());
    return out;
  }
};

TEST_F(SettingsTexts, ALanguageShowsItsTextsInTheWindowAndKeepsTheSelection) {
  WriteFile("lang/Deutsch/langinfo.txt", "Name Deutsch\r\n");
  WriteFile("lang/Deutsch/caption/chkUseEffects.txt", "&Effekte und Raumklang benutzen");
  WriteFile("lang/Deutsch/tooltip/chkUseEffects.txt", "Hall und Chorus.\r\nZweite Zeile.");
  WriteFile("lang/Deutsch/list/cbGUIDebugTrans.txt", "|Keine|Kanaele|Meldungen");
  WriteFile("lang/Deutsch/list/tsConfig.txt", "|&Klang|&Oberflaeche");
  Open();
  SelectTab(1);
  Choose("cbGUIDebugTrans", 2);
  ASSERT_EQ(SF().Cbo("cbGUIDebugTrans").ListIndex(), 2);
  Choose("cbGUILang", LangIndex("Deutsch"));
  EXPECT_EQ(Hub().LangNameCur, "Deutsch");

  auto* debug = View<QComboBox>("cbGUIDebugTrans");
  ASSERT_EQ(debug->count(), 3);
  EXPECT_EQ(debug->itemText(0), "Keine");
  EXPECT_EQ(debug->itemText(2), "Meldungen");
  EXPECT_EQ(debug->currentIndex(), 2);
  auto* tabs = View<qtview::TabStripView>("tsConfig");
  EXPECT_EQ(tabs->TabText(0), "&Klang");
  EXPECT_EQ(tabs->TabText(2), "MIDI &params");  // beyond the file's entries the tabs keep theirs
  EXPECT_EQ(tabs->CurrentIndex(), 1);

  SelectTab(0);
  auto* effects = View<QCheckBox>("chkUseEffects");
  EXPECT_EQ(effects->text(), "&Effekte und Raumklang benutzen");
  // a standard check box is made as wide as its new text needs
  EXPECT_EQ(effects->width(), SF().Chk("chkUseEffects").Width());
  EXPECT_NE(effects->width(), 241);
  EXPECT_TRUE(effects->toolTip().isEmpty());  // the help shows in the information box instead
  Hover("chkUseEffects");
  EXPECT_EQ(Info(), "Hall und Chorus.\nZweite Zeile.");
}

TEST_F(SettingsTexts, ANewLanguageFillsItsFolderOnceFromTheTextsInUse) {
  fs::create_directories(fs::path(Folder()) / "lang/Neu");
  Open();
  SelectTab(1);
  Choose("cbGUILang", LangIndex("Neu"));
  ASSERT_EQ(Hub().LangNameCur, "Neu");
  EXPECT_EQ(ReadFile("lang/Neu/list/tsConfig.txt"),
            "|&Sound system|&Interface|MIDI &params|Mod s&hape|&MIDI in|MIDI &out|I&nstruments|P&C speaker|Arduino");
  EXPECT_EQ(ReadFile("lang/Neu/caption/chkUseEffects.txt"), "Use &effects");
  EXPECT_EQ(ReadFile("lang/Neu/caption/lblGUISkin.txt"), "S&kin:");
  EXPECT_EQ(ReadFile("lang/Neu/caption/SettingsForm.txt"), "Configuration");
  EXPECT_EQ(ReadFile("lang/Neu/list/cbGUIDebugTrans.txt"), "|None|Sound + MIDI Channels|MIDI Messages");
  EXPECT_EQ(ReadFile("lang/Neu/tooltip/chkUseEffects.txt").rfind("Some MIDIs may use effects", 0), 0u);
  EXPECT_FALSE(Exists("lang/Neu/caption/Label18.txt"));  // never translated
  EXPECT_FALSE(Exists("lang/Neu/caption/lblGUIFPS.txt"));

  const auto first = Files("Neu");
  const auto exports = [this] {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find("Exporting property"); at != std::string::npos; at = log.find("Exporting property", at + 1))
      ++n;
    return n;
  };
  const size_t exported = exports();
  Choose("cbGUILang", LangIndex("English"));
  Choose("cbGUILang", LangIndex("Neu"));
  EXPECT_EQ(Hub().LangNameCur, "Neu");
  EXPECT_EQ(Files("Neu"), first);
  EXPECT_EQ(exports(), exported);
}

class TranslatorKeys : public SettingsTexts {
 protected:
  void SetUp() override {
    SettingsTexts::SetUp();
    // xdg-open replaced by a script that records what it was asked to open
    ASSERT_TRUE(bin.isValid());
    record = bin.path().toStdString() + "/opened.txt";
    const std::string script = bin.path().toStdString() + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << record << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath = path != nullptr ? path : "";
    setenv("PATH", (bin.path().toStdString() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    SettingsTexts::TearDown();
  }
  // The lines recorded once there are n of them (the opener runs as a child of its own, which a busy
  // machine can start late: only a hang reaches the limit).
  std::vector<std::string> Opened(size_t n) {
    std::vector<std::string> lines;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      lines.clear();
      std::ifstream in(record);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(SettingsFormView(), key, mods); }

  QTemporaryDir bin;
  std::string record, oldPath;
};

TEST_F(TranslatorKeys, HintLinesAndCtrlKeysOpenOnlyTheNamedLanguageFiles) {
  // a language text that pretends to be hint lines must not open anything outside its folders
  WriteFile("lang/Deutsch/tooltip/chkUseRetro.txt",
            "Retro.[*F]Caption:  ../../../startup.cfg  [Ctrl+Q]\r\nList:  list/../../langinfo.txt  [Ctrl+W]\r\n"
            "Tooltip:  tooltip/evil.sh  [Ctrl+E]");
  Open();
  SelectTab(1);
  Choose("cbGUILang", LangIndex("Deutsch"));
  ShowTranslatorMode(false);
  QTest::mouseClick(View<QAbstractButton>("cmdTranslatorModeNoLang"), Qt::LeftButton);
  ASSERT_TRUE(Hub().TranslatorMode);
  SelectTab(0);
  EXPECT_EQ(View<QCheckBox>("chkUseEffects")->text(), "chkUseEffects");

  Hover("chkUseEffects");
  EXPECT_EQ(Info(), "Tooltip:  tooltip/chkUseEffects.txt  [Ctrl+B]\nCaption:  caption/chkUseEffects.txt  [Ctrl+A]"
                    "\n\nPress one of the above key combinations to edit the TXT file.");
  Key(Qt::Key_B, Qt::ControlModifier);
  Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl must be alone
  Key(Qt::Key_A, Qt::ControlModifier);
  const std::string lang = Folder() + "/lang/Deutsch/";
  // each file is opened by a child of its own, so the two may finish in either order
  std::vector<std::string> both = Opened(2);
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both, (std::vector<std::string>{lang + "caption/chkUseEffects.txt", lang + "tooltip/chkUseEffects.txt"}));

  Hover("chkUseRetro");
  ASSERT_NE(Info().indexOf("[Ctrl+Q]"), -1) << Info().toStdString();
  for (Qt::Key k : {Qt::Key_Q, Qt::Key_W, Qt::Key_E}) Key(k, Qt::ControlModifier);
  Hover("chkUseEffects");
  Key(Qt::Key_A, Qt::ControlModifier);  // the next file opened is the one asked for here
  const auto opened = Opened(3);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened.back(), lang + "caption/chkUseEffects.txt");
}

TEST_F(SettingsTexts, HoverHelpFollowsTheMouseOverControlsFramesAndLabels) {
  Open();
  SelectTab(0);
  Hover("chkUseRetro");
  EXPECT_EQ(Info().indexOf("Uses characteristic, 8-bit-style percussion."), 0);
  // the empty background of the frame: the idle text, three line breaks first
  QWidget* frame = View("frmSoundSystem");
  const QPoint empty(frame->width() - 20, frame->height() - 45);
  ASSERT_EQ(frame->childAt(empty), nullptr);
  QTest::mouseMove(SettingsFormView(), frame->mapTo(SettingsFormView(), empty));
  EXPECT_EQ(Info(), kIdleInfo);
  Hover("cbSoundDriver");  // a combo box through its hook
  EXPECT_EQ(Info().indexOf("Not all soundcards support all drivers.\n"), 0);

  SelectTab(1);
  Hover("chkNoDoEventsInDI");  // "\n" in a help text: separate lines
  EXPECT_NE(Info().indexOf("on this config window.\nWARNING: May stop responding"), -1) << Info().toStdString();
  Hover("lblGUIFPS");  // a number label ("%a") leaves the box as it is
  EXPECT_NE(Info().indexOf("WARNING: May stop responding"), -1);
  Hover("cbGUISkin");
  EXPECT_EQ(Info().indexOf("Skins affect the appearance"), 0);

  SelectTab(7);
  Hover("cbPCSpkMinNote");
  const QString noteHelp = Info();
  EXPECT_EQ(noteHelp.indexOf("Minimum note frequency:"), 0) << noteHelp.toStdString();
  Hover("chkPCSpkUse");
  Hover("lblPCSpkMinNote");  // shows the note list's help, not its own
  EXPECT_EQ(Info(), noteHelp);
  Hover("lblPCSpkVolUse");  // the next label is handled as usual
  EXPECT_EQ(Info(), kIdleInfo);

  SelectTab(3);
  Hover("cmdMWS2MixMaxNoLang");  // never translated: its own tooltip and an empty box
  EXPECT_EQ(Info(), "");
  EXPECT_EQ(View("cmdMWS2MixMaxNoLang")->toolTip(), "Only use shape #2.");

  SelectTab(4);  // the channel map: "|" removed, the cell's channels filled in
  Hover("picMIDIInMap", QPoint(2 + 21 + 8 * 4 + 3, 2 + 21 + 8 * 11 + 3));
  EXPECT_TRUE(Info().endsWith("- Play input channel   5 on channel 12")) << Info().toStdString();
  EXPECT_EQ(Info().indexOf('|'), -1);
}

}  // namespace
