#include "engine/SongLoader.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "config/SettingsForm.h"
#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/HandOff.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/EventList.h"
#include "engine/MidiText.h"
#include "engine/Sequencer.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "output/NoSoundNotice.h"
#include "platform/midifile/MidiFileReader.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/ChannelOverrides.h"
#include "ui/main/OverrideOther.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/ChannelDisplay.h"

namespace {
// The merge's progress text is refreshed at most this often.
constexpr uint32_t kProgressEveryMs = 100;

std::function<std::string(const std::string&, const std::string&)>& DialogOverride() {
  static std::function<std::string(const std::string&, const std::string&)> dialog;
  return dialog;
}

// "###,###,##0"
std::string Thousands(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  int n = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++n;
  }
  return (v < 0 ? "-" : "") + out;
}

std::string TwoDigits(int32_t v) { return PadString(std::to_string(v), "0", 2, false); }

void SetExportMenusEnabled(bool on) {
  MainWindow().mnuGUIGenWriteWAV.SetEnabled(on);
  MainWindow().mnuGUIGenWriteOGG.SetEnabled(on);
}

bool AutoPlayTicked() {
  ctl::Form* settings = SettingsFormModel();
  if (settings == nullptr) return false;
  auto* box = settings->FindAs<ctl::CheckBox>("chkGUIAutoPlay");
  return box != nullptr && box->Value() == ctl::vbChecked;
}
// Why the file could not be opened. When the system refused to give its bytes (no permission, an I/O
// error), the file is not damaged: the message's first line names the file and the system's reason
// takes the place of its guess.
std::string CannotOpenText(const std::string& path, int systemError) {
  std::string text = FormatLangText(GetLangMessage(22), path, "", false, true);
  if (systemError == 0) return text;
  const size_t firstLineEnd = text.find("\r\n");
  if (firstLineEnd != std::string::npos) text.resize(firstLineEnd);
  return text + "\r\n" + std::strerror(systemError);
}

// The song's event list takes some 40 bytes an event: a huge file where memory is short finds no room for it.
// Then no song is loaded (the old one is gone already) and false is returned.
bool DecodeSongWithinMemory(MidiFileReader& reader, SongState& song, const SongDecodeHooks& hooks,
                            int64_t& messageTotal) {
  try {
    messageTotal = DecodeSong(reader, song, hooks);
    return true;
  } catch (const std::bad_alloc&) {
    song.EventData1 = {};
    song.EventData2 = {};
    song.EventStatus = {};
    song.EventTimeMs = {};
    song.EventText = {};
    song.EventCount = 0;
    song.EventIndex = 0;
    return false;
  }
}
}  // namespace

void SetOpenFileDialogForTests(std::function<std::string(const std::string&, const std::string&)> dialog) {
  DialogOverride() = std::move(dialog);
}

bool LoadNewMIDI(const std::string& path) {
  MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  // A song handed over by another start while this one's boxes are up is opened after it, not undone by it.
  const HandOffsHeld handOffsWait;
  LogText("LoadNewMIDI(" + path + ")");
  if (H.UsingConsole && !H.ConsoleShowInfo) {
    ConsoleStartLine();
    ConsoleWriteOut("Loading MIDI...\r\n");
  }
  if (path.empty()) {
    LogText("^ ABORT: No fileName given.");
    return true;
  }
  if (!FileExists(path)) {
    LogText("^ ABORT: File cannot be seen.");
    CustMsgBox(FormatLangText(GetLangMessage(71)) + "\r\n" + path, 48, 0, FormatLangText(GetLangMessage(72)));
    return true;
  }

  const bool wasPlaying = H.IsPlaying;
  if (wasPlaying) cmdStop_Click();
  SetTransportEnabled(false);
  SetExportMenusEnabled(false);
  SetInfoText("Checking MIDI file format...", true, true, H.UsingDoEvents, true);

  MidiFileReader MIDIFile;
  // A file that cannot be timed in 32-bit milliseconds is refused here, like one that cannot be read.
  bool opened = MIDIFile.Open(path);
  int32_t errorNumber = MIDIFile.ErrorNumber();
  std::string errorText = MIDIFile.ErrorText();
  if (opened && !CheckSongLength(MIDIFile, errorText)) {
    opened = false;
    errorNumber = MidiFileReader::kTooLarge;
  }

  auto reportFailedOpen = [&path](int32_t number, const std::string& text, int systemError) {
    LogText("Failed to open MIDI file! (Error number " + std::to_string(number) + ": " + ReplaceAll(text, "\n", " - ") +
            ")");
    CustMsgBox(CannotOpenText(path, systemError), 48, 0, FormatLangText(GetLangMessage(23)));
    SetTransportEnabled(false);
  };
  if (!opened) {
    reportFailedOpen(errorNumber, errorText, MIDIFile.SystemError());
  } else {
    H.MIDIFilePath = path;
    W.lblTitlebar.SetCaption(ReplaceAll(path, "/", " / "));
    // no update pass or redraw may run on a half-built list
    const std::array<const char*, 3> keys{"u", "p", "g"};
    std::array<bool, 3> wasEnabled{};
    for (size_t k = 0; k < keys.size(); ++k) wasEnabled[k] = cTmr().Enabled(keys[k]);
    for (const char* k : keys) cTmr().SetEnabled(k, false);
    W.SetEnabled(false);
    H.EventCount = 0;
    H.DurationMs = 0;

    const int32_t tracks = MIDIFile.TrackCount();
    LogText("MIDITracksNum = " + std::to_string(tracks));
    H.TicksPerQuarterNote = MIDIFile.TicksPerQuarterNote();
    LogText("MIDIFile.TicksPerQuarterNote = " + std::to_string(H.TicksPerQuarterNote));

    SongDecodeHooks hooks;
    hooks.TempoTrack = [&H](int32_t track, int32_t messages) {
      SetInfoText("Decoding tempo changes... Track " + TwoDigits(track), true, true, H.UsingDoEvents, true);
      LogText(" (" + PadString(Thousands(messages), " ", 9, false) + " MIDI messages)", true);
    };
    hooks.TempoChange = [&H](int32_t k, int32_t tempo, int64_t tick) {
      const double msPerTick = double(tempo) / 1000.0 / double(H.TicksPerQuarterNote);
      const double bpm = 60.0 / double(tempo) * 1000000.0;
      LogText(PadString("#" + std::to_string(k), " ", 5, false) + ": Tempo changed to " +
              PadString(std::to_string(tempo), " ", 9, false) + " (" +
              PadString("~" + FormatFixed(msPerTick, 3), " ", 7, false) + " mS per tick, " +
              PadString("~" + FormatFixed(bpm, 3), " ", 10, false) + " BPM) at tick " + std::to_string(tick));
    };
    hooks.TimePass = [] { LogText("Decoding absolute timings... Track: "); };
    hooks.TimeTrack = [&H](int32_t track) {
      SetInfoText("Decoding absolute timings... Track " + TwoDigits(track), true, false, H.UsingDoEvents, false);
      LogText(", " + std::to_string(track), true);
    };
    bool firstProgress = true;
    uint32_t lastProgress = 0;
    hooks.MergePosition = [&H, &firstProgress, &lastProgress](int32_t position, int32_t count) {
      const uint32_t now = GetTickCount32();
      if (!firstProgress && now - lastProgress <= kProgressEveryMs) return;
      firstProgress = false;
      lastProgress = now;
      const int64_t percent = count > 1 ? int64_t(double(position) / double(count - 1) * 100.0) : 0;
      SetInfoText("Decoding events... " + std::to_string(percent) + "%", true, true, H.UsingDoEvents, true);
    };
    int64_t messageTotal = 0;
    const bool decoded = DecodeSongWithinMemory(MIDIFile, H, hooks, messageTotal);
    if (decoded) {
      LogText("Decoded " + Thousands(messageTotal) + " MIDI messages to " + Thousands(H.EventCount) + " events.");
      SetTransportEnabled(true);
      cmdRewind_Click();
      if (H.EventCount > 0) H.DurationMs = H.EventTimeMs[size_t(H.EventCount - 1)];
      LogText("Duration is ~" + FormatFixed(H.DurationMs / 1000.0, 3) + " seconds.");
      if (!H.RunningInvisible) BuildSeekTable();
      H.EventIndex = 0;
    }
    for (size_t k = 0; k < keys.size(); ++k) cTmr().SetEnabled(keys[k], wasEnabled[k]);
    W.SetEnabled(true);
    W.cmdBrowse.SetEnabled(true);
    if (!decoded) {
      opened = false;
      reportFailedOpen(MidiFileReader::kCannotRead, "Cannot read the file: " + std::string(std::strerror(ENOMEM)),
                       ENOMEM);
    } else {
      if (H.UsingSDIMM) {
        int32_t width = 0, height = 0;
        ClearDebugMIDIMessagesForm();
        GetDebugMIDIMessagesFormInnerSize(width, height);
        SetSDIMMFormSize(width, height);
      }
      if (AutoPlayTicked() && W.cmdPlay.Enabled()) cmdPlay_Click();
    }
  }

  MIDIFile.Close();

  if (H.GUIMIDIChanAutoUnmute) {
    LogText("Auto-unmuting...");
    // directly: no change marks are set
    for (auto& chan : H.MIDIChan) chan.Enabled = true;
    if (!H.IsPlaying && !H.MIDIInIsOpen) DrawGUI();
  }
  if (H.GUIMIDIChanAutoMODisable) {
    LogText("Auto-disabling overrides...");
    for (uint8_t ch = 0; ch < 16; ++ch) {
      MOVolEnable(ch, false);
      MOExpressionEnable(ch, false);
      MOInstEnable(ch, false);
      if (H.UsingMOOtherVisible) {
        ReverbMOEnable(ch, false);
        ChorusMOEnable(ch, false);
      } else {
        MOReverbEnable(ch, false);
        MOChorusEnable(ch, false);
      }
    }
    if (!H.IsPlaying && !H.MIDIInIsOpen) DrawGUI();
  }

  if (!opened) {
    H.EventCount = 0;
    W.lblPosSecs.SetCaption("00:00.00");
    W.lblPosPercent.SetCaption("0.00%");
    SetMainCaptionNoFile();
  } else {
    SetMainCaption(RemoveFileExtension(GetFileNameFromPath(path)));
    SetTransportEnabled(true);
    SetExportMenusEnabled(true);
    if (wasPlaying) {
      LogText("Was previously playing - restarting playback.");
      cmdPlay_Click();
    } else {
      ShowPosEnd();
    }
  }
  SetInfoText("", false, false, H.UsingDoEvents, false);
  RemindNoSoundDevice();
  return false;
}

void BuildSeekTable() {
  MainForm& H = Hub();
  SetInfoText("Preparing seek lookup table...", true, false, H.UsingDoEvents, true);
  if (H.SeekTable.size() < size_t(H.PosBarWidth) + 1) H.SeekTable.resize(size_t(H.PosBarWidth) + 1, 0);
  // one forward sweep: each entry starts searching where the previous one ended
  H.EventIndex = 0;
  for (int32_t m = 1; m <= H.PosBarWidth - 1; ++m) {
    const int32_t t = int32_t(std::nearbyint(double(m) / double(H.PosBarWidth) * double(H.DurationMs)));
    H.EventIndex = FindEventIndexAtTime(H.EventIndex, t, false);
    H.SeekTable[size_t(m)] = H.EventIndex;
  }
}

void cmdBrowse_Click() {
  // no nested message loop while a file is chosen and opened
  Hub().UsingDoEvents = false;
  cTmr().SetEnabled("b", true);
}

void BrowseForMIDI() {
  MainForm& H = Hub();
  const std::string title = GetLangMessage(46);
  const std::string filter = GetLangMessage(66) + " (*.mid)|*.mid";
  const bool sdimm = H.UsingSDIMM;
  H.UsingSDIMM = false;
  const std::string chosen = DialogOverride() ? DialogOverride()(title, filter) : ShowOpenFileDialog(title, filter);
  H.UsingDoEvents = true;
  if (!chosen.empty()) {
    LogText("New file chosen via browsing:");
    LoadNewMIDI(chosen);
  }
  H.UsingSDIMM = sdimm;
  MainWindow().cmdBrowse.SetEnabled(true);
}

void SetMainCaption(const std::string& text) { MainWindow().SetCaption(text + " - Korvil-tan"); }

void SetMainCaptionNoFile() { SetMainCaption("[" + GetLangMessage(65) + "]"); }
