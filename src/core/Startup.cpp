#include "core/Startup.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "config/DefaultSettings.h"
#include "config/Languages.h"
#include "config/SettingsForm.h"
#include "config/SettingsWindow.h"
#include "core/CommandLine.h"
#include "core/CommandLineOptions.h"
#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/HandOff.h"
#include "core/HiResTimers.h"
#include "core/InstCategories.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/PowerEvents.h"
#include "core/SignalShutdown.h"
#include "core/StartupControls.h"
#include "core/StartupReport.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/Tables.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "output/MidiIn.h"
#include "output/MidiOut.h"
#include "output/PCSpeaker.h"
#include "output/PITDump.h"
#include "output/Render.h"
#include "output/SoundSystem.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/PosBar.h"
#include "ui/main/ChannelStripClicks.h"
#include "ui/main/NumberStrings.h"
#include "ui/main/StatsPaste.h"

namespace {

// A status line of the start-up: shown, logged, messages run, copied to standard output.
void StartupStatus(const std::string& text) { SetInfoText(text, true, true, true, true); }

// The locale's decimal separator: the second character of 1.1 as the locale writes it.
std::string FindLocaleDecimal() {
  // The user's notation, from the environment: the program's own number formatting runs in the C locale.
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!user) return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  std::string separator = radix && *radix ? radix : ".";
  freelocale(user);
  return separator;
}

std::string TickFreqText(int64_t freq) {
  // freq / 10000 with up to four decimals, "." or the locale's separator.
  int64_t whole = freq / 10000, frac = freq % 10000;
  std::string s = std::to_string(whole);
  if (frac) {
    char f[8];
    std::snprintf(f, sizeof f, "%04lld", static_cast<long long>(frac));
    std::string d = f;
    while (!d.empty() && d.back() == '0') d.pop_back();
    s += Hub().LocaleDecimal + d;
  }
  return s;
}

// Ends the process at once, without the shutdown sequence. A song another start handed over meanwhile is named
// in the log: that start has ended.
[[noreturn]] void EndProcessNow(int code) {
  StopHandOffReceiver();
  ConsoleEndOutput();
  std::fflush(nullptr);
  _exit(code);
}

// A start a signal has cut short goes no further; the run then ends from the event loop, as the signal asked
// (a window run through its close request, the others through the shutdown).
void LeaveTheRestOfTheStart() {
  LogText("The program is ending - the start goes no further.");
  Hub().ProgramIsStarting = false;
}

}  // namespace

std::string ProgramVersionText() { return "v0.6.131"; }

void SetUpAboutText() {
  MainForm& hub = Hub();
  hub.AboutText = std::string("Korvil-tan: MIDI software synthesizer") + CRLF + "by Halvek-31";
  hub.VersionText = ProgramVersionText();
}

void CreateMIDIRingBuffers() {
  // The two queues live on the hub for the whole run; a fresh pair is an emptied pair.
  Hub().MIDIInRing.RingClear();
  Hub().MIDIOutRing.RingClear();
}

bool StartSoundSystem() {
  MainForm& hub = Hub();
  int32_t driver = -1, device = -1;
  bool soundFailed = FMODInit(driver, device);
  // a wait on the device that a signal cut short: the run ends, with nothing to report
  if (soundFailed && SignalAskedTheEnd()) return true;
  if (soundFailed && hub.RenderOnlyRun) {
    // A render writes its file through the offline output and needs no device: go on without sound.
    LogText("The sound device could not be started ('" + SoundDriverText() +
            "'); a render needs none - using the no-sound driver.");
    driver = kDriverNoSound;
    device = 0;
    soundFailed = FMODInit(driver, device);
  }
  if (!soundFailed) return false;
  if (!hub.RunningInvisible) {
    hub.PosBarPixel = hub.PosBarWidth;
    DrawPosBar();
    RestoreGUIAll();
  }
  SetBrowseEnabled(false);
  std::string driverText = SoundDriverText();
  LogText("FAILED AT PROGRAM STARTUP to initialise sound system: '" + driverText +
          "'! Perhaps the JACK server is in use by another program.");
  CustMsgBox(FormatLangText(GetLangMessage(0), driverText, "", false, true), 48, 0, GetLangMessage(1), false);
  return true;
}

bool StartDevicesUnlessEnding() {
  // Each step may wait on a device's server; a signal ends such a wait early, and the start then goes no
  // further (nothing it would do is needed by a run that ends).
  if (!Hub().RunningInvisible) {
    if (SignalAskedTheEnd()) return false;
    MIDIInInit();
    if (SignalAskedTheEnd()) return false;
    MIDIOutInit();
  }
  SetUpLineCol();
  if (SignalAskedTheEnd()) return false;
  StartSoundSystem();
  return !SignalAskedTheEnd();
}

void LoadFromSub(const std::string& rawCommandLine) {
  MainForm& hub = Hub();
  hub.ProgramIsStarting = true;
  hub.LoggingOn = true;

  std::string commandLine = rawCommandLine;
  SetUpAboutText();
  LogText("Command line: " + commandLine);

  CommandLinePreProcess(commandLine);
  // A signal taken before the start could act on it (as early as before main) ends the run here, as its kind of
  // run ends when signalled: nothing of it has begun that needs ending, no song is handed over.
  if (SignalAskedTheEnd()) EndSignalledStartNow();
  PassCommandLineToOldInstance(commandLine);

  if (!hub.RunningInvisible) ShowMainWindow();  // the pre-loader has loaded the fonts
  StartStatsPaste();
  std::srand(unsigned(std::time(nullptr)));
  CreateMIDIRingBuffers();
  LogStartupReport();
  hub.LocaleDecimal = FindLocaleDecimal();
  LoadInstCatMenus();

  // found like every other name in the program folder, whatever its spelling
  const std::string english = ResolveCaseInsensitivePath(GetProgramFolder() + "/lang/English");
  if (!DirExists(english)) {
    StartupStatus("Language missing: English");
    CustMsgBox(std::string("Default language folder ") + '"' + "lang/" + "English" + '"' +
                   " does not exist in Korvil's folder! " +
                   "Cannot run without this folder and cannot automatically recreate it." + CRLF + CRLF +
                   "Please re-download Korvil and extract the downloaded archive to obtain the folder.",
               16, 0, "Default language folder is missing!", true);
    EndProcessNow(1);
  }
  LoadLangStart("English", true);

  if (hub.RunningInvisible) {
    int32_t start = 0;
    GetCommandLineOptions(commandLine, start);
    const std::string rest = size_t(start) <= commandLine.size() ? commandLine.substr(size_t(start) - 1) : "";
    std::string fileName;
    bool loneQuote = GetCommandLineFileName(rest, true, fileName);
    if (loneQuote || fileName.empty()) {
      if (!loneQuote) {
        CustMsgBox(FormatLangText(GetLangMessage(76), hub.UsingConsole ? "/console" : "/invisible", "", false,
                                  true) +
                       CRLF + CRLF + GetLangMessage(81),
                   16, 0, GetLangMessage(77), false);
      }
      DeleteMenuFont();
      DeleteMsgBoxFont();
      EndProcessNow(1);
    }
  }

  StartupStatus("Preparing menus...");
  if (!hub.RunningInvisible) {
    MainWindow().mnuGUIGenWriteWAV.Click = mnuGUIGenWriteWAV_Click;
    MainWindow().mnuGUIGenWriteOGG.Click = mnuGUIGenWriteOGG_Click;
    SetUpInstMenuOwnerDraw();
    StartHandOffReceiver();  // later starts hand their command lines here (a start with a file already listens)
    StartupStatus("Subclassing main picturebox...");
    HookMainPicture();
    HookAllCombos();
  }

  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  SetUpNumberStrings();
  FillChanChangedFlags(hub.ChanFlagsAllTrue, true);
  FillChanChangedFlags(hub.ChanFlagsAllFalse, false);

  StartupStatus("Preparing timing system...");
  hub.TickFreq = GetTickFreq();
  LogText("TickFreq = " + TickFreqText(hub.TickFreq));
  cTmr();
  AddHiResTimers();
  SetProcessPriority(0, hub.ProcessorCount == 1 ? ABOVE_NORMAL_PRIORITY_CLASS : HIGH_PRIORITY_CLASS);

  // Settings the run has not read are never written back: a signal taken so far ends the start before they are.
  if (SignalAskedTheEnd()) return LeaveTheRestOfTheStart();
  SetDefaultSettings();

  StartupStatus("Preparing graphics...");
  SetUpGUIRects();
  hub.OscWaveNames = {"Sine", "Square", "Tri Up", "Tri Dn", "Saw", "Noise"};
  hub.DescribeSingleNotes = true;
  SetTransportEnabled(false);
  SetUpPosBarIfVisible();
  PCSpkInit();
  // what the start still waited for was cut short: the run ends as the signal asked, from here
  if (!StartDevicesUnlessEnding()) return LeaveTheRestOfTheStart();

  StartPowerEvents();
  HideClickApply();
  SetSettingsButtonEnabled(true);
  hub.ProgramIsStarting = false;
  CommandLineProcess(commandLine);
  if (hub.PITDumpRequested) PromptPITDump();
}

void HideFromTaskbar() { HideMainWindow(); }
