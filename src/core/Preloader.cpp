#include "core/Preloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "core/StartupReport.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "output/SpeakerPorts.h"
#include "platform/qtview/ProgramFonts.h"
#include "platform/system/PortIo.h"
#include "ui/main/FirstRunWindow.h"

namespace {

const char* const kUpdateHost = "localhost";  // the maker's update server

void AppendToLog(const std::string& bytes) {
  int fd = OpenDebugLog(O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return;
  LockDebugLog(fd);  // a running instance may be continuing its last line
  if (::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size())) NoteOwnLogEnd(fd);
  ::close(fd);
}

// The fonts of the windows, from the program folder's fonts/; the first one missing stops the start.
void CheckProgramFonts(bool windowsPossible) {
  if (!windowsPossible) return;  // console runs draw nothing
  const std::vector<std::string> missing = LoadProgramFonts(GetProgramFolder());
  for (const ProgramFontFile& font : ProgramFontFiles()) {
    PreLogText("Checking font: " + font.File);
    if (std::find(missing.begin(), missing.end(), font.File) == missing.end()) continue;
    if (ShowFirstRunFile(font.File)) Hub().FirstRunShown = true;
    const std::string source = GetProgramFolder() + "/fonts/" + font.File;
    ShowFirstRunError(font.File, "Missing from Korvil's program folder: ",
                      "Please re-download Korvil (address on clipboard) and extract it to obtain the files, "
                      "then run Korvil again.",
                      "Original file missing: \"" + source + "\"");
    PutTextOnClipboard(DownloadAddress());
    PreLogText("Address: " + DownloadAddress());
    return;
  }
}

void CheckPCSpeakerDriver() {
  MainForm& hub = Hub();
  hub.PCSpkDriverOK = PortIoAvailable();
  if (hub.PCSpkDriverOK) {
    PreLogText("\"" + SpeakerPortBackendName() + "\" (" + SpeakerPortDriverName() + ") can be opened. " +
               "PC speaker control is possible.");
  } else {
    PreLogText("No PC speaker port backend can be opened (ioperm ports, PC-speaker input device). "
               "PC speaker control will not be possible.");
  }
}

}  // namespace

std::string DownloadAddress() { return std::string("http://") + kUpdateHost + ":8000/hosted_programs/update/korvil"; }

void PreLogText(const std::string& text) { AppendToLog(LogTimeStamp() + text + "\r\n"); }

void ClearPreLog() {
  int fd = OpenDebugLog(O_WRONLY | O_CREAT);
  if (fd < 0) return;
  LockDebugLog(fd);  // not in the middle of another instance's line
  if (::ftruncate(fd, 0) == 0) NoteOwnLogEnd(fd);
  ::close(fd);
}

void CheckUnicodeTestFile() {
  const std::string path = GetProgramFolder() + "/unitest.kvl";
  if (!FileExists(path)) {
    PreLogText("WARNING: unitest.kvl is missing from EXE's folder! Processing non-ACSII characters may fail!");
    return;
  }
  const std::string text = TrimTrailingCRLF(ReadTextFile(path));
  Hub().ReadsDoubleByte = TextCharLen(text) == 5 && text.size() > 5;
}

void PreLogBanner() {
  PreLogText("---- Korvil (" + ProgramVersionText() + ") Pre-loader ----");
  PreLogText("");
}

void ShowFirstRunError(const std::string& file, const std::string& heading, const std::string& info,
                       const std::string& detail) {
  MainForm& hub = Hub();
  PreLogText("ERROR: " + heading + file + " (" + detail + "). " + info);
  hub.StartupFailed = true;
  if (hub.FirstRunShown) {
    ShowFirstRunErrorTexts(heading, info);
  } else {
    // No window can be shown: the console form of the same report.
    ConsoleInit();
    ConsoleWriteErr("Failed to prepare for first run! " + heading + file + CRLF + info + CRLF);
  }
}

bool RunFirstRunChecks(bool windowsPossible) {
  MainForm& hub = Hub();
  hub.FirstRunShown = false;
  CheckProgramFonts(windowsPossible);
  if (hub.StartupFailed) return false;
  PreLogText("Initial GetOSVersion(): " + GetOSVersion());
  if (!hub.IsPreNT) {
    PreLogText("OS is not pre-NT");
    CheckPCSpeakerDriver();
  }
  return !hub.StartupFailed;
}
