#include "core/CommandLineOptions.h"

#include <cmath>

#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "core/CommandLine.h"
#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/HandOff.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/Shutdown.h"
#include "core/SignalShutdown.h"
#include "core/StartupControls.h"
#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/Controllers.h"
#include "engine/ProgramSelect.h"
#include "engine/Sequencer.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/NoSoundNotice.h"
#include "output/PITDump.h"
#include "output/Render.h"
#include "ui/main/ChannelOverrides.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"

namespace {

struct Options {
  std::string unusable;
  std::string separator;
  bool apply = false;
  std::string outputFile;
  bool toOGG = false;
  int32_t oggQuality = -1;
  int32_t autoPlay = 0;
};

// The text after the option, from its second character up to the first "]"; false without a "]".
// words := the words the name spans up to its "]", so that a name with blanks is taken whole and its
// further words are not read as options.
bool BracketName(const std::string& bracketText, std::string& name, int32_t& words) {
  size_t close = bracketText.find(']');
  if (close == std::string::npos) return false;
  name = close >= 1 ? bracketText.substr(1, close - 1) : std::string();
  words = 0;
  for (size_t i = 0; i <= close; ++i)
    if (bracketText[i] != ' ' && (i == 0 || bracketText[i - 1] == ' ')) ++words;
  return true;
}

void BracketMessage(const std::string& option) {
  CustMsgBox(FormatLangText(GetLangMessage(78), option, GetLangMessage(80), false, true) + " " +
                 GetLangMessage(96),
             48, 0, GetLangMessage(70), false);
}

bool Numeric(const std::string& w) { return IsNumericWord(w); }

std::string TranslatorModeHelp() {
  const std::string p = std::string(CRLF) + CRLF;
  return "Translator mode is designed to make it easier for translators to edit a language's TXT files. "
         "Click the blue button in the bottom-left of the configuration window to toggle between two modes:" +
         p + "- Show TXT filenames on controls, and filename info at the bottom of the window." + CRLF +
         "- Show contents of TXT files on controls and at the bottom of the window (as normal)." + p +
         "Choose the language you want to edit on the 'Interface' tab. Whenever you toggle between translator "
         "modes, the language will be reloaded to show any changes you have made to the TXT files." +
         p +
         "Translatable controls or text will become blue. Hover the mouse pointer over any of them. Info and "
         "instructions will be shown at the bottom of the window." +
         p +
         "NOTE: For controls on other windows, hover the mouse over the control to see a tooltip with the "
         "info. Some controls take their text from files in the 'message' folder, so no info will be shown. "
         "Translator mode doesn't affect instrument names, menus or dialogues.";
}

// "&H" and up to two hexadecimal characters: a byte value.
bool HexPair(const std::string& pair, int32_t& value) {
  std::string w = "&H" + pair;
  if (!IsNumericWord(w)) return false;
  value = int32_t(NumericWordValue(w));
  return true;
}

void Seek(const std::string& position) {
  MainForm& hub = Hub();
  if (position.size() < 2) return;
  std::string pos = LowerCaseText(position);
  if (hub.EventCount <= 0) return;  // no song: nothing to seek in
  bool read = false;
  int32_t target = 0;
  auto atTime = [&](double ms) {
    // Times beyond what 32 bits hold are taken as the nearest end.
    double r = RoundHalfEven(ms);
    if (r > 2147483647.0) r = 2147483647.0;
    if (r < -2147483648.0) r = -2147483648.0;
    target = FindEventIndexAtTime(hub.EventCount - 1, int32_t(r), true);
    read = true;
  };
  if (EndsWith(pos, "%")) {
    std::string num = pos.substr(0, pos.size() - 1);
    if (Numeric(num)) {
      // Clamped before it narrows to float: any value above 100 % is the end.
      double percent = NumericWordValue(num) / 100.0;
      if (percent > 1) percent = 1;
      if (percent < 0) percent = 0;
      float fraction = float(percent);
      target = int32_t(RoundHalfEven(double(fraction * float(hub.EventCount - 1))));
      read = true;
    }
  } else if (EndsWith(pos, "ms")) {
    std::string num = pos.substr(0, pos.size() - 2);
    if (Numeric(num)) atTime(NumericWordValue(num));
  }
  // Hundredths may be one digit ("01:30.5" is 01:30.05 as written, read as 5 hundredths).
  if (!read && pos.size() >= 6 && pos[2] == ':' && pos[5] == '.') {
    std::string m = pos.substr(0, 2), s = pos.substr(3, 2), h = pos.substr(6, 2);
    if (Numeric(m) && Numeric(s) && Numeric(h))
      atTime(NumericWordValue(m) * 60000.0 + NumericWordValue(s) * 1000.0 + NumericWordValue(h) * 10.0);
  }
  if (read) {
    if (target < 0) target = 0;
    if (target > hub.EventCount) target = hub.EventCount;
    hub.EventIndex = target;
    if (!hub.RunningInvisible) ShowPosCurrent();
  } else {
    CustMsgBox(FormatLangText(GetLangMessage(97), pos, "", false, true) + CRLF + CRLF + GetLangMessage(96), 48,
               0, GetLangMessage(98), false);
  }
}

// Handles one option word; returns the value words it used.
int32_t HandleOption(const std::string& opt, const std::string& rest, Options& o) {
  MainForm& hub = Hub();
  const std::string w2 = GetWord(rest, 1), w3 = GetWord(rest, 2), w4 = GetWord(rest, 3);
  const std::string bracketText = rest;
  auto bad = [&] { o.unusable += opt + o.separator; };
  auto checkAndSlider = [&](const char* slider, int32_t lo, int32_t hi) -> int32_t {
    if (!Numeric(w2)) return bad(), 0;
    int32_t v = NumericWordClamped(w2, lo, hi);
    if (!SetSettingsSlider(slider, v)) SoundOptionWithoutSettingsWindow(slider, v);
    return 1;
  };
  auto checkBox = [&](const char* box, bool applies) -> int32_t {
    if (!Numeric(w2)) return bad(), 0;
    SetSettingsCheck(box, NumericWordClamped(w2, 0, 1));
    if (applies) o.apply = true;
    return 1;
  };
  auto channelPair = [&](int32_t& chan, int32_t& value) {
    if (!Numeric(w2) || !Numeric(w3)) return false;
    chan = NumericWordClamped(w2, 1, 16) - 1;
    value = NumericWordClamped(w3, 0, 127);
    return true;
  };

  if (opt == "/stdmidi") {
    int32_t v = 0;
    if (!HexPair(w2.substr(0, 2), v)) return bad(), 0;
    hub.UsingStdMIDI = true;
    hub.StdMIDIPrefix.clear();
    for (size_t i = 0; i < w2.size(); i += 2) {
      if (!HexPair(w2.substr(i, 2), v)) break;
      hub.StdMIDIPrefix += char(uint8_t(v));
    }
    return 1;
  }
  if (opt == "/playnow") {
    if (!Numeric(w2)) return bad(), 0;
    o.autoPlay = NumericWordClamped(w2, 0, 2);
    return 1;
  }
  if (opt == "/seek") {
    Seek(w2);
    return 1;
  }
  if (opt == "/pcspk") {
    SetSettingsCheck("chkPCSpkUse", 1);
    return 0;
  }
  if (opt == "/nosound") {
    SelectLastSoundDriver();
    o.apply = true;
    return 0;
  }
  if (opt == "/writewavonly" || opt == "/writeoggonly") {
    bool ogg = opt == "/writeoggonly";
    std::string text = bracketText;
    if (ogg) {
      if (!Numeric(w2)) return bad(), 0;
      o.toOGG = true;
      o.oggQuality = NumericWordClamped(w2, 0, 10);
      text = GetWords(rest, 2);
    }
    std::string name;
    int32_t nameWords = 1;
    if (!BracketName(text, name, nameWords)) {
      CustMsgBox(FormatLangText(GetLangMessage(78), opt, GetWAVOrOGGText(GetLangMessage(79), o.toOGG), false,
                                true) +
                     " " + GetLangMessage(96) + CRLF + CRLF + GetLangMessage(81),
                 16, 0, GetLangMessage(70), false);
      hub.ExitStatus = 1;
      DoShutdownStuff();
    }
    o.outputFile = name;
    return (ogg ? 1 : 0) + nameWords;
  }
  if (opt == "/translator") {
    // The language option among the rest of the options keeps the chosen tab.
    ShowTranslatorMode(FindOptionWord(rest, "/guilang") == std::string::npos);
    CustMsgBox(TranslatorModeHelp(), 64, 0, "Translator mode is enabled", true);
    return 0;
  }
  if (opt == "/pitdump") {
    if (!Numeric(w2) || !Numeric(w3)) return bad(), 0;
    int32_t interval = NumericWordClamped(w2, 1, 2000);  // longer intervals overflow the dump length
    int32_t longest = int32_t(std::floor(2147483647.0 / (1000.0 / interval)) / 2);
    int32_t seconds = NumericWordClamped(w3, 1, longest);
    // A recording must hold at least one frame and stay within a sane buffer.
    const int64_t bound = PITDumpBoundFor(interval, seconds);
    if (bound < 1 || bound >= kPITDumpMaxBytes) return bad(), 0;
    hub.PITDumpRequested = true;
    std::string silence = PadString(w4, "0", 4, false);
    int32_t lo = 0, hi = 0;
    if (!Numeric("&H" + silence) || !HexPair(silence.substr(0, 2), lo) || !HexPair(silence.substr(2, 2), hi))
      return bad(), 0;
    SetPITDumpParams(uint8_t(lo), uint8_t(hi), interval, seconds);
    return 3;
  }
  if (opt == "/ocv" || opt == "/oce") {
    int32_t ch = 0, v = 0;
    if (!channelPair(ch, v)) return bad(), 0;
    if (opt == "/ocv") {
      MOVolEnable(uint8_t(ch), true);
      SetMIDIChanVol(uint8_t(ch), uint8_t(v), true);
    } else {
      MOExpressionEnable(uint8_t(ch), true);
      SetMIDIChanExpression(uint8_t(ch), uint8_t(v), true);
    }
    return 2;
  }
  if (opt == "/oci") {
    if (!Numeric(w2)) return bad(), 0;
    hub.GUIMIDIChanClicked = uint8_t(NumericWordClamped(w2, 1, 16) - 1);
    int32_t p = 0, msb = 0, lsb = 0;
    ParseInstSpec(w3, p, msb, lsb);
    if (p < 0 || p > 127 || msb < 0 || msb > 255 || lsb < 0 || lsb > 255) {
      // Program and bank numbers are bytes; anything larger cannot name an instrument.
      o.unusable += opt + " " + w3 + o.separator;
      return 2;
    }
    SetMOInstFromMenu(GetInstForBank(uint8_t(p), uint8_t(msb), uint8_t(lsb)));
    return 2;
  }
  if (opt == "/ocr" || opt == "/occ") {
    int32_t ch = 0, v = 0;
    if (!channelPair(ch, v)) return bad(), 0;
    if (opt == "/ocr") {
      MOReverbEnable(uint8_t(ch), true);
      SetMIDIChanReverb(uint8_t(ch), float(v) / 127.0f, true, true);
    } else {
      MOChorusEnable(uint8_t(ch), true);
      SetMIDIChanChorus(uint8_t(ch), float(v) / 127.0f, true, true);
    }
    return 2;
  }
  if (opt == "/ocp") {
    if (!Numeric(w2) || !Numeric(w3)) return bad(), 0;
    uint8_t ch = uint8_t(NumericWordClamped(w2, 1, 16) - 1);
    MOInstEnable(ch, true);
    SetMIDIChanIsPerc(ch, NumericWordValue(w3) == 1.0, false, true);
    return 2;
  }
  if (opt == "/multimute") {
    for (char c : w2) {
      int32_t v = 0;
      std::string one(1, c);
      if (HexPair(one, v))
        SetMIDIChanEnabled(uint8_t(v > 15 ? 15 : v), false);
      else
        o.unusable += "/multimute (&H" + one + ")" + o.separator;
    }
    return 1;
  }
  if (opt == "/nosave") {
    hub.NoSaveSettings = true;
    return 0;
  }
  if (opt == "/loop") {
    if (!Numeric(w2)) return bad(), 0;
    SetLoopBoxValue(NumericWordClamped(w2, 0, 1));
    return 1;
  }
  if (opt == "/mastervol") return checkAndSlider("sldSoundVol", 0, 100);
  if (opt == "/stereowidth") return checkAndSlider("sldSoundStereoWidth", 0, 100);
  if (opt == "/maxdetune") return checkAndSlider("sldSoundDetune", 0, 50);
  if (opt == "/maxnumoscs") {
    if (!Numeric(w2)) return bad(), 0;
    ShowMaxNumOscs(NumericWordClamped(w2, 1, 256), false);
    o.apply = true;
    return 1;
  }
  if (opt == "/8bitmix") return checkBox("chk8BitMix", true);
  if (opt == "/usefilters") return checkBox("chkUseFilters", false);
  if (opt == "/useeffects") return checkBox("chkUseEffects", false);
  if (opt == "/useretro") return checkBox("chkUseRetro", false);
  if (opt == "/useglitches") return checkBox("chkUseGlitches", false);
  if (opt == "/guifps") {
    if (!Numeric(w2)) return bad(), 0;
    int32_t lo = 1, hi = 100;
    SettingsSliderRange("sldGUIFPS", lo, hi);
    SetSettingsSlider("sldGUIFPS", NumericWordClamped(w2, lo, hi));
    return 1;
  }
  if (opt == "/guiskin" || opt == "/guilang") {
    std::string name;
    int32_t nameWords = 1;
    if (!BracketName(bracketText, name, nameWords)) {
      BracketMessage(opt);
      return 0;
    }
    if (opt == "/guiskin")
      LoadSkinWhenIdle(name);
    else
      SelectLangByFolder(name);
    return nameWords;
  }
  if (opt == "/invisible" || opt == "/console" || opt == "/new") return 0;
  if (opt == "/infolevel") {
    if (!Numeric(w2)) return bad(), 0;
    int32_t level = NumericWordClamped(w2, -1, 3);
    if (level < 0 || level > 2) return bad(), 0;
    return 1;
  }
  if (opt == "/scanwinmm") return 1;
  if (!opt.empty()) o.unusable += opt + " ";
  return 0;
}

}  // namespace

void PlayFromFirstNote(int32_t& startIndex) {
  MainForm& hub = Hub();
  const int32_t count = hub.EventCount;
  if (count <= 0 || startIndex >= count || startIndex < 0) return;  // nothing to start from
  const int32_t last = count - 1;
  int32_t i = MinLong(startIndex, last);
  while (i <= last && (hub.EventStatus[size_t(i)] >> 4) != 0x9) ++i;
  if (i == count) i = startIndex;
  startIndex = MaxLong(i - 1, 0);
  cmdPlay_Click();
  hub.PlayStartMs = SongTimeSecs() * 1000 - int64_t(hub.EventTimeMs[size_t(i)]) * 10000;
}

void CommandLineProcess(const std::string& StrCommand) {
  if (StrCommand.empty()) return;
  MainForm& hub = Hub();
  LogText("Processing command line: " + StrCommand);
  // A line handed over meanwhile runs after this one has done all it asks (its song played, its options set).
  const HandOffsHeld handOffsWait;

  Options o;
  o.autoPlay = AutoPlayValue();
  o.separator = " " + GetLangMessage(101) + " ";
  int32_t start = 0;
  std::string remaining = GetCommandLineOptions(StrCommand, start);
  std::string fileName;
  if (size_t(start) <= StrCommand.size()) GetCommandLineFileName(StrCommand.substr(size_t(start) - 1), false, fileName);

  bool openingFailed = false;
  if (!fileName.empty() && !BrowseEnabled() && hub.RunningInvisible) {
    // Without a sound system nothing can be opened: a run without a window cannot do what it was asked.
    LogText("The song cannot be opened without a sound system: " + fileName);
    hub.ExitStatus = 1;
    DoShutdownStuff();
  }
  if (!fileName.empty() && BrowseEnabled()) {
    const bool autoPlayHeld = HoldAutoPlayOff();
    hub.UsingDoEvents = false;
    openingFailed = LoadNewMIDI(fileName);
    hub.UsingDoEvents = true;
    if (autoPlayHeld) ReleaseAutoPlay();
    if (hub.DurationMs == 0 && !HandOffsWaiting()) {
      // Nothing could be opened: the run cannot do what it was asked. A window that a signal closed
      // meanwhile (its box of the failure then not shown) ends as closed, whatever the moment of the signal.
      // A window that later starts have handed songs to (a file manager opening several files at once) opens
      // those instead.
      if (hub.RunningInvisible || !SignalAskedTheEnd()) hub.ExitStatus = 1;
      DoShutdownStuff();
    }
  }

  for (;;) {
    std::string opt = GetWord(remaining, 1);
    std::string rest = GetWords(remaining, 2);
    int32_t used = HandleOption(opt, rest, o);
    remaining = GetWords(remaining, used + 2);
    if (opt.empty()) break;
  }

  if (o.apply) RunSoundApply();
  if (!o.unusable.empty())
    CustMsgBox(FormatLangText(GetLangMessage(99), o.unusable, "", false, true), 48, 0, GetLangMessage(100), false);
  if (hub.PITDumpRequested && hub.RunningInvisible) PromptPITDump();

  if (!o.outputFile.empty()) {
    if (!WriteWAV(o.outputFile, o.toOGG, o.oggQuality, false)) hub.ExitStatus = 1;
    DoShutdownStuff();
  }
  DrawGUI();
  if (PlayEnabled() && !openingFailed && (o.autoPlay == 1 || o.autoPlay == 2) &&
      !(hub.PITDumpRequested && !hub.PITDumpStarted)) {
    ConsoleStartLine();
    ConsoleWriteOut(PlayCaption() + CRLF);
    if (o.autoPlay == 1)
      cmdPlay_Click();
    else
      PlayFromFirstNote(hub.EventIndex);
  }
  RemindNoSoundDevice();  // loading and seeking wrote over it
  if (hub.RunningInvisible && !hub.IsPlaying) DoShutdownStuff();
}
