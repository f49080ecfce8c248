// Language folders: a new language fills itself from English, the list of languages, translated lists
// and the percussion names.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigFixture.h"
#include "config/DefaultSettings.h"
#include "config/Languages.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/Translation.h"
#include "core/LangMessages.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"

namespace fs = std::filesystem;

namespace {

class Languages : public ConfigTest {};

TEST_F(Languages, ANewLanguageFolderFillsItselfFromEnglish) {
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  fs::create_directories(Folder() + "/lang/Deutsch");
  SetUpComboBoxes();
  Hub().MIDIChanInstRedraw.fill(false);
  Hub().GUIDrawingReady = false;  // no frame is drawn: the marks stay for the test to read
  ASSERT_EQ(SelectLangByFolder("deutsch"), 1);  // its click loads the language

  EXPECT_EQ(Hub().LangNameCur, "Deutsch");
  for (bool redraw : Hub().MIDIChanInstRedraw) EXPECT_TRUE(redraw);  // the channel names in the new language
  EXPECT_EQ(ReadFile("lang/Deutsch/langinfo.txt"), "Name My New Language\r\nRevision 131\r\nCharset -1\r\n");
  for (const char* sub : {"caption", "tooltip", "list", "message", "instName", "percName", "instcat", "menu"})
    EXPECT_TRUE(fs::is_directory(Folder() + "/lang/Deutsch/" + sub)) << sub;
  int messages = 0;
  for (const auto& e : fs::directory_iterator(Folder() + "/lang/Deutsch/message")) {
    ++messages;
    const std::string name = e.path().filename().string();
    EXPECT_EQ(ReadFile("lang/Deutsch/message/" + name), ReadFile("lang/English/message/" + name)) << name;
  }
  EXPECT_EQ(messages, 102);
  EXPECT_EQ(GetLangMessage(43), ReadFile("lang/English/message/043.txt"));

  // the 26 built-in drum names, made and logged in their order
  const char* const order[] = {"049", "057", "038", "040", "042", "044", "046", "051", "059", "053", "039", "035", "036",
                               "080", "081", "082", "069", "070", "050", "048", "047", "045", "043", "041", "067", "068"};
  const std::string log = Log();
  size_t at = log.find("Loading language: Deutsch");
  ASSERT_NE(at, std::string::npos);
  // the log names every file the load made, one line each, langinfo.txt among them
  EXPECT_NE(log.find("Creating non-existent file: \"langinfo.txt\"...", at), std::string::npos);
  size_t named = 0;
  for (const char* line : {"Creating non-existent file: ", "Exporting property to non-existent file: ",
                           "Copying non-existent message ", "Copying non-existent lang instname "})
    for (size_t l = log.find(line, at); l != std::string::npos; l = log.find(line, l + 1)) ++named;
  size_t made = 0;
  for (const auto& e : fs::recursive_directory_iterator(Folder() + "/lang/Deutsch")) made += e.is_regular_file();
  EXPECT_EQ(named, made);
  EXPECT_NE(log.find("Copying non-existent message 000.txt from English...", at), std::string::npos);
  EXPECT_NE(log.find("Copying non-existent message 101.txt from English...", at), std::string::npos);
  for (const char* n : order) {
    const size_t next = log.find("Exporting property to non-existent file: \"" + std::string(n) + ".txt\"...", at);
    ASSERT_NE(next, std::string::npos) << n;
    at = next;
  }
  int percFiles = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder() + "/lang/Deutsch/percName")) ++percFiles;
  EXPECT_EQ(percFiles, 26);
  EXPECT_EQ(ReadFile("lang/Deutsch/percName/035.txt"), "Kick 1");
  EXPECT_EQ(PercNames(35), "Kick 1");
  EXPECT_EQ(PercNames(60), GetLangMessage(43));

  // menus, categories, lists, captions and help texts of the window were made from the texts in use
  EXPECT_EQ(ReadFile("lang/Deutsch/menu/mnuGUIGenWriteWAV.txt"), "Convert this MIDI file to &WAV...");
  EXPECT_EQ(ReadFile("lang/Deutsch/instcat/015.txt"), "Sound E&ffects");
  EXPECT_EQ(ReadFile("lang/Deutsch/list/cbMIDIOutResetTrans.txt"),
            "|CCs & insts|GM Off|GM1 Reset|GM2 Reset|GS Reset|88 Reset|XG Reset");
  EXPECT_EQ(ReadFile("lang/Deutsch/caption/chkUseEffects.txt"), "Use &effects");
  EXPECT_TRUE(Exists("lang/Deutsch/tooltip/chkUseEffects.txt"));
  EXPECT_FALSE(Exists("lang/Deutsch/caption/LabelGetWidth.txt"));
  EXPECT_FALSE(Exists("lang/Deutsch/caption/cmdMWS2MixMaxNoLang.txt"));
  // help texts move into the Tags
  EXPECT_EQ(SF().Chk("chkUseEffects").ToolTipText(), "");
  EXPECT_EQ(SF().Chk("chkUseEffects").Tag().rfind("[*T]Some MIDIs may use effects", 0), 0u);
}

// The convert items are made without a caption; they take their built-in ones, and a missing or empty
// English file is made again from them (never as an empty file), in English and in a new language.
TEST_F(Languages, MenuItemsWithoutACaptionTakeTheirBuiltInOneAndNeverExportAnEmptyFile) {
  fs::remove(Folder() + "/lang/English/menu/mnuGUIGenWriteWAV.txt");
  WriteFile("lang/English/menu/mnuGUIGenWriteOGG.txt", "");
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  EXPECT_EQ(ReadFile("lang/English/menu/mnuGUIGenWriteWAV.txt"), "Convert this MIDI file to &WAV...");
  EXPECT_EQ(MainWindow().mnuGUIGenWriteWAV.Caption(), "Convert this MIDI file to &WAV...");
  EXPECT_EQ(MainWindow().mnuGUIGenWriteOGG.Caption(), "Convert this MIDI file to O&GG...");
  fs::create_directories(Folder() + "/lang/Deutsch");
  SetUpComboBoxes();
  ASSERT_EQ(SelectLangByFolder("Deutsch"), 1);
  EXPECT_EQ(ReadFile("lang/Deutsch/menu/mnuGUIGenWriteWAV.txt"), "Convert this MIDI file to &WAV...");
  EXPECT_EQ(ReadFile("lang/Deutsch/menu/mnuGUIGenWriteOGG.txt"), "Convert this MIDI file to O&GG...");
}

TEST_F(Languages, TranslatedTextsListsAndTheLanguageList) {
  WriteFile("lang/Deutsch/langinfo.txt", "Name\tTabbed\r\nname Deutsch\r\ncharset x\r\n");
  WriteFile("lang/Deutsch/caption/chkUseEffects.txt", "Effekte &nutzen");
  WriteFile("lang/Deutsch/tooltip/chkUseEffects.txt", "Zeile 1\r\nZeile 2");
  WriteFile("lang/Deutsch/list/cbMIDIOutResetTrans.txt", "|Regler|GM aus");
  WriteFile("lang/Deutsch/list/cbGUIDebugTrans.txt", "|Keine|Kanaele|Meldungen|Zuviel");
  WriteFile("lang/Deutsch/percName/035.txt", "Grosse Trommel");
  WriteFile("lang/Deutsch/percName/060.txt", "Bongo");
  WriteFile("lang/English/percName/075.txt", "Claves");
  const std::string settings = "GUILang DEUTSCH\r\nMIDIOutResetType 4\r\n";
  StartWithSettings(&settings);
  Hub().ProgramIsStarting = false;
  SettingsForm& f = SF();
  EXPECT_EQ(f.Cbo("cbGUILang").List(1), "Deutsch");
  EXPECT_EQ(cbGUILangFolderGet(1), "Deutsch");
  EXPECT_EQ(cbGUILangFolderGet(2), "");
  EXPECT_EQ(Hub().LangNameCur, "Deutsch");
  EXPECT_EQ(f.Chk("chkUseEffects").Caption(), "Effekte &nutzen");
  EXPECT_EQ(f.Chk("chkUseEffects").Tag(), "[*T]Zeile 1\\nZeile 2");
  // a standard check box takes the width of its new text plus the box
  const int32_t wide = f.Chk("chkUseEffects").Width();
  EXPECT_EQ(wide, GetControlTextWidthForCheckBox(f, "Effekte &nutzen"));
  EXPECT_GT(wide, GetControlTextWidthForCheckBox(f, "Use &effects"));
  EXPECT_LT(GetControlTextWidthForCheckBox(f, "&&"), GetControlTextWidthForCheckBox(f, "&&&&"));
  // a short list keeps the built-in count: the reset types keep their indices
  ctl::ComboBox& reset = f.Cbo("cbMIDIOutResetTrans");
  ASSERT_EQ(reset.ListCount(), 7);
  EXPECT_EQ(reset.List(0), "Regler");
  EXPECT_EQ(reset.List(1), "GM aus");
  EXPECT_EQ(reset.List(4), "GS Reset");
  EXPECT_EQ(reset.ListIndex(), 4);
  ctl::ComboBox& debug = f.Cbo("cbGUIDebugTrans");
  ASSERT_EQ(debug.ListCount(), 3);
  EXPECT_EQ(debug.List(2), "Meldungen");
  EXPECT_NE(Log().find("charset is not a whole number"), std::string::npos);

  SetUpPercNames("Deutsch", "English");
  EXPECT_EQ(PercNames(35), "Grosse Trommel");
  EXPECT_EQ(PercNames(75), "Claves");
  EXPECT_EQ(ReadFile("lang/Deutsch/percName/075.txt"), "Claves");
  EXPECT_EQ(PercNames(60), GetLangMessage(43));  // neither built in nor in English: not read

  // loading English again restores the English texts
  SelectLangByFolder("english");
  EXPECT_EQ(f.Chk("chkUseEffects").Caption(), "Use &effects");
  EXPECT_EQ(reset.List(0), "CCs & insts");
  EXPECT_EQ(reset.ListIndex(), 4);
}

TEST_F(Languages, NamesFromOutsideStayInsideTheirFolders) {
  StartWithSettings(nullptr);
  fs::create_directories(Folder() + "/outside");
  LoadLangStart("../outside", false);
  LoadLangStart("Nowhere", false);
  EXPECT_EQ(Hub().LangNameCur, "English");
  EXPECT_NE(Log().find("WARNING: Aborting loading non-existent language: ../outside"), std::string::npos);
  EXPECT_NE(Log().find("WARNING: Aborting loading non-existent language: Nowhere"), std::string::npos);
  std::string name = "kept";
  int32_t len = 4;
  WriteFile("lang/English/instName/secret.txt", "Secret");
  EXPECT_FALSE(GetLangInstName(GetLangPathBase("English"), "../English/instName/secret.txt", name, len));
  EXPECT_EQ(name, "kept");
  // a name that exists only in English is copied into the language on first use
  fs::create_directories(Folder() + "/lang/Deutsch/instName");
  EXPECT_TRUE(GetLangInstName(GetLangPathBase("Deutsch"), "secret.txt", name, len));
  EXPECT_EQ(name, "Secret");
  EXPECT_EQ(len, 6);
  EXPECT_EQ(ReadFile("lang/Deutsch/instName/secret.txt"), "Secret");
  EXPECT_FALSE(GetLangInstName(GetLangPathBase("Deutsch"), "missing.txt", name, len));
  EXPECT_NE(Log().find("WARNING: No default lang instname missing.txt"), std::string::npos);
}

}  // namespace
