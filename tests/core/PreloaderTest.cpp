// The pre-loader: the log emptied, the text test file, its banner, the font step and its first-run
// window; the start-up report's banner line.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "CoreTestSupport.h"
#include "core/Preloader.h"
#include "core/StartupReport.h"
#include "platform/qtview/ProgramFonts.h"
#include "ui/main/FirstRunWindow.h"

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

class Preloader : public CoreFixture {};

TEST_F(Preloader, TheTextTestFileDecidesHowTextIsCounted) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    bool doubleByte;
  } cases[] = {
      {"missing", nullptr, false},
      {"five non-ASCII characters", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE6\xBC\xA2\xE5\xAD\x97", true},
      {"the same with a line end", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE6\xBC\xA2\xE5\xAD\x97\r\n", true},
      {"five ASCII characters", "abcde", false},
      {"four non-ASCII characters", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE6\xBC\xA2", false},
      {"six non-ASCII characters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    ResetHub();
    std::filesystem::remove(Folder() + "/unitest.kvl");
    if (c.content) WriteWholeFile(Folder() + "/unitest.kvl", c.content);
    WriteWholeFile(LogFile(), "a line of the last run\r\n");
    ClearPreLog();
    CheckUnicodeTestFile();
    PreLogBanner();
    EXPECT_EQ(Hub().ReadsDoubleByte, c.doubleByte) << c.what;
    const std::string log = ReadWholeFile(LogFile());
    EXPECT_EQ(log.find("a line of the last run"), std::string::npos) << c.what;
    const std::string warning = "WARNING: unitest.kvl is missing from EXE's folder! Processing non-ACSII characters may fail!";
    if (!c.content)
      EXPECT_NE(FirstLine(log).find(warning), std::string::npos) << log;
    else
      EXPECT_EQ(log.find(warning), std::string::npos) << c.what;
    EXPECT_NE(log.find(" - ---- Korvil (v0.6.131) Pre-loader ----\r\n"), std::string::npos) << log;
  }
}

TEST_F(Preloader, TheShippedTestFileReadsAsDoubleByte) {
  std::filesystem::copy_file(std::string(KORVIL_SOURCE_DIR) + "/data/unitest.kvl", Folder() + "/unitest.kvl");
  CheckUnicodeTestFile();
  EXPECT_TRUE(Hub().ReadsDoubleByte);
}

TEST(StartupBanner, IsFortyEightCharactersWide) {
  EXPECT_EQ(StartupBannerLine("v1.2.3"), "---- Korvil-tan by Halvek-31 (v1.2.3)       ----");
  EXPECT_EQ(StartupBannerLine("v1.2.3").size(), 48u);
  EXPECT_EQ(StartupBannerLine("v0.6.131").size(), 48u);
}

TEST(ProcessorTypeName, NamesTheKnownNumbersAndShowsOthers) {
  EXPECT_EQ(ProcessorTypeName(586), "Intel Pentium or compatible");
  EXPECT_EQ(ProcessorTypeName(70001), "ARM 7TDMI");
  EXPECT_EQ(ProcessorTypeName(8664), "[Unknown ProcessorType: 8664]");
}

QWidget* FirstRunWindowShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmFirstRun" && w->isVisible()) return w;
  return nullptr;
}

TEST_F(Preloader, AMissingFontShowsTheFirstRunWindowNamingIt) {
  // Every font but the second.
  const std::vector<ProgramFontFile>& fonts = ProgramFontFiles();
  ASSERT_GE(fonts.size(), 2u);
  std::filesystem::create_directory(Folder() + "/fonts");
  for (size_t i = 0; i < fonts.size(); ++i)
    if (i != 1)
      std::filesystem::copy_file(std::string(KORVIL_PROGRAM_DIR) + "/fonts/" + fonts[i].File,
                                 Folder() + "/fonts/" + fonts[i].File);
  ClearPreLog();
  EXPECT_FALSE(RunFirstRunChecks(true));
  EXPECT_TRUE(Hub().StartupFailed);

  QWidget* w = FirstRunWindowShown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(393, 241));
  EXPECT_EQ(w->findChild<QLabel*>("lblFilename")->text().toStdString(), fonts[1].File);
  EXPECT_EQ(w->findChild<QLabel*>("lblPreparing")->text(), "Failed to prepare for first run!");
  EXPECT_EQ(w->findChild<QLabel*>("lblCurrentlySorting")->text(), "Missing from Korvil's program folder: ");
  EXPECT_EQ(w->findChild<QLabel*>("lblCurrentlySorting")->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_TRUE(w->findChild<QPushButton*>("cmdExit")->isVisible());
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), DownloadAddress());

  const std::string log = ReadWholeFile(LogFile());
  EXPECT_NE(log.find("Checking font: " + fonts[0].File), std::string::npos);
  EXPECT_NE(log.find("ERROR: Missing from Korvil's program folder: " + fonts[1].File + " (Original file missing: \"" +
                     Folder() + "/fonts/" + fonts[1].File + "\")"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Initial GetOSVersion()"), std::string::npos) << "later steps are skipped";
  HideFirstRunWindow();
}

TEST_F(Preloader, WithEveryFontThereNoWindowIsShownAndTheChecksGoOn) {
  std::filesystem::copy(std::string(KORVIL_PROGRAM_DIR) + "/fonts", Folder() + "/fonts");
  ClearPreLog();
  setenv("KORVIL_PORTS", "none", 1);
  EXPECT_TRUE(RunFirstRunChecks(true));
  unsetenv("KORVIL_PORTS");
  EXPECT_EQ(FirstRunWindowShown(), nullptr);
  EXPECT_FALSE(Hub().PCSpkDriverOK);
  const std::string log = ReadWholeFile(LogFile());
  EXPECT_NE(log.find("Initial GetOSVersion(): Linux (kernel: "), std::string::npos) << log;
  EXPECT_NE(log.find("OS is not pre-NT"), std::string::npos);
  EXPECT_NE(log.find("PC speaker control will not be possible."), std::string::npos);
}

}  // namespace
