#include "config/SettingsFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "config/Languages.h"
#include "config/MIDIInTab.h"
#include "config/NumberBoxes.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "config/SoundSystemTab.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "core/SignalShutdown.h"
#include "core/StartupControls.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "core/WholeFileReplace.h"
#include "engine/ModWaveTable.h"
#include "hub/MainForm.h"
#include "platform/files/PlainFile.h"

namespace {

const char* const kShapeOptions[6] = {"Sine", "Square", "TriUp", "TriDown", "Sawtooth", "HalfSine"};
const char* const kVolBarsOptions[3] = {"optGUIVolWaveform", "optGUIVolBarsSingle", "optGUIVolBarsMultiple"};

std::string TrimBlanks(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ---- reading ----
using KeyAction = std::function<void(const std::string& line, const std::string& value)>;

int32_t Whole(const std::string& line, int32_t lo, int32_t hi) { return GetSettingValueClamped(line, lo, hi); }

KeyAction CheckKey(const char* box, bool thenClick = false) {
  return [box, thenClick](const std::string& line, const std::string&) {
    ctl::CheckBox& c = SF().Chk(box);
    c.SetValue(Whole(line, 0, 1));
    if (thenClick && c.Click) c.Click();
  };
}

KeyAction SliderKey(const char* name, bool thenScroll) {
  return [name, thenScroll](const std::string& line, const std::string&) {
    ctl::Slider& s = SF().Sld(name);
    s.SetValue(Whole(line, s.Min(), s.Max()));
    if (thenScroll && s.Scroll) s.Scroll();
  };
}

KeyAction TextKey(const char* box) {
  return [box](const std::string&, const std::string& value) { SF().Txt(box).SetText(RegionCompatibleRead(value)); };
}

KeyAction ListKey(const char* combo) {
  return [combo](const std::string& line, const std::string&) {
    ctl::ComboBox& c = SF().Cbo(combo);
    if (c.ListCount() > 0) c.SetListIndex(Whole(line, 0, c.ListCount() - 1));
  };
}

KeyAction ShapeKey(bool second) {
  return [second](const std::string& line, const std::string&) {
    const int32_t shape = Whole(line, 0, 5);
    (second ? Hub().MWS2Shape : Hub().MWS1Shape) = shape;
    const std::string name =
        std::string(second ? "optMWS2" : "optMWS1") + kShapeOptions[shape] + (second ? "NoLang" : "");
    SF().Opt(name).SetValue(true);
  };
}

void ReadMIDIInMap(const std::string& value) {
  for (int i = 0; i < 16; ++i) {
    const size_t at = static_cast<size_t>(2 * i);
    const std::string pair = at < value.size() ? value.substr(at, 2) : std::string();
    const double n = RoundHalfEven(NumberFromText(pair));
    if (n < 0 || n > 15) {
      // the live-input path puts the target into the low four bits of a status byte
      LogText("WARNING: MIDIInMapVal entry " + std::to_string(i) + " (" + Quoted(pair) +
              ") is not a MIDI channel - keeping " + std::to_string(GetMIDIInMapTarget(static_cast<uint8_t>(i))));
      continue;
    }
    SetMIDIInMapTarget(static_cast<uint8_t>(i), static_cast<uint8_t>(n));
  }
  MIDIInMapRedraw(255, 255);
}

const std::map<std::string, KeyAction>& Keys() {
  static const std::map<std::string, KeyAction> keys = [] {
    std::map<std::string, KeyAction> k;
    k["loopmain"] = [](const std::string& line, const std::string&) { SetLoopBoxValue(Whole(line, 0, 1)); };
    k["bufferlength"] = SliderKey("sldSoundBufferNum", true);
    k["scanwinmm"] = [](const std::string& line, const std::string&) { Hub().ScanWinMM = Whole(line, 0, 1) == 1; };
    k["soundvol"] = SliderKey("sldSoundVol", true);
    k["soundstereowidth"] = SliderKey("sldSoundStereoWidth", true);
    k["sounddetune"] = SliderKey("sldSoundDetune", true);
    k["maxnumoscs"] = [](const std::string& line, const std::string&) { ShowMaxNumOscs(Whole(line, 1, 256), true); };
    k["8bitmix"] = CheckKey("chk8BitMix");
    k["usefilters"] = CheckKey("chkUseFilters");
    k["useeffects"] = CheckKey("chkUseEffects");
    k["useretro"] = CheckKey("chkUseRetro");
    k["useglitches"] = CheckKey("chkUseGlitches");
    k["guifps"] = SliderKey("sldGUIFPS", true);
    k["guivolbarsmode"] = [](const std::string& line, const std::string&) {
      SF().Opt(kVolBarsOptions[Whole(line, 0, 2)]).SetValue(true);
    };
    k["guivolwaveformzc"] = CheckKey("chkGUIVolWaveformZC");
    k["guipreferhighfps"] = CheckKey("chkNoDoEventsInDI");
    k["guicpulow"] = CheckKey("chkGUICPULow");
    k["guisclcd"] = CheckKey("chkGUISCLCD");
    k["guiskin"] = [](const std::string&, const std::string& value) {
      const std::string name = LowerCaseText(value);
      ctl::ComboBox& skins = SF().Cbo("cbGUISkin");
      if (SelectComboItemByText(skins, name) < 0)
        LogText("WARNING: Skin " + Quoted(name) + " doesn't exist - keeping default: " + skins.List(0));
    };
    k["guilang"] = [](const std::string&, const std::string& value) {
      const std::string name = LowerCaseText(value);
      if (SelectLangByFolder(name) < 0)
        LogText("WARNING: Lang " + Quoted(name) + " doesn't exist - keeping default: " + SF().Cbo("cbGUILang").List(0));
    };
    k["guimidichanautounmute"] = CheckKey("chkGUIMIDIChanAutoUnmute");
    k["guimidichanautomodisable"] = CheckKey("chkGUIMIDIChanAutoMODisable");
    k["guiautoplay"] = CheckKey("chkGUIAutoPlay");
    k["bendsensitivity"] = TextKey("txtBendSensitivity");
    k["bendac"] = CheckKey("chkBendSensitivityAC");
    k["bendsensitivityac"] = CheckKey("chkBendSensitivityAC");
    k["bendexp"] = CheckKey("chkBendExp");
    k["moddepth"] = TextKey("txtModDepth");
    k["moddepthac"] = CheckKey("chkModDepthAC");
    k["modspeed"] = TextKey("txtModSpeed");
    k["modspeedac"] = CheckKey("chkModSpeedAC");
    k["reverbmix"] = TextKey("txtReverbMix");
    k["chorusmix"] = TextKey("txtChorusMix");
    k["attacktimeac"] = CheckKey("chkAttackTimeAC");
    k["decaytimeac"] = CheckKey("chkDecayTimeAC");
    k["releasetimeac"] = CheckKey("chkReleaseTimeAC");
    k["portaac"] = CheckKey("chkPortaAC");
    k["loopcg"] = CheckKey("chkLoopCG", true);
    k["loopcgqel"] = CheckKey("chkLoopCGQEL");
    k["loopsection"] = CheckKey("chkLoopSection", true);
    k["loopsectionlink"] = CheckKey("chkLoopSectionLink", true);
    k["modshape1wave"] = ShapeKey(false);
    k["modshape2wave"] = ShapeKey(true);
    k["modshape2offsetx"] = [](const std::string& line, const std::string&) {
      const int32_t v = Whole(line, 0, kSinLookupSize);
      Hub().MWS2OffsetX = v;
      ctl::Slider& s = SF().Sld("sldMWS2OffsetX");
      s.SetValue(RoundToLong(static_cast<double>(v) / kSinLookupSize * s.Max()));
    };
    k["modshape2mix"] = [](const std::string&, const std::string& value) {
      double v = LocaleTextToDouble(RegionCompatibleRead(value));
      if (!(v >= 0)) v = 0;  // also a value that is not a number
      if (v > 1) v = 1;
      Hub().MWS2Mix = static_cast<float>(v);
      ctl::Slider& s = SF().Sld("sldMWS2Mix");
      s.SetValue(RoundToLong(static_cast<double>(Hub().MWS2Mix) * s.Max()));
    };
    k["midiinvelcurvechk"] = CheckKey("chkMIDIInVelCurve");
    k["midiinvelcurveval"] = SliderKey("sldMIDIInVelCurve", false);
    k["midiinmapchk"] = CheckKey("chkMIDIInMap");
    k["midiinmapval"] = [](const std::string&, const std::string& value) { ReadMIDIInMap(value); };
    k["midioutsendfile"] = CheckKey("chkMIDIOutSendFile");
    k["midioutsendecho"] = CheckKey("chkMIDIOutSendEcho");
    k["midioutsendsysex"] = CheckKey("chkMIDIOutSendSysEx", true);
    k["midioutresettype"] = ListKey("cbMIDIOutResetTrans");
    k["midioutresetchk"] = CheckKey("chkMIDIOutReset");
    k["pcspkdurfullcycle"] = [](const std::string& line, const std::string&) {
      SF().Txt("txtPCSpkDurFullCycle").SetText(std::to_string(Whole(line, 1, 999)));
    };
    k["pcspkdurminms"] = [](const std::string& line, const std::string&) {
      SF().Txt("txtPCSpkDurMinmS").SetText(std::to_string(Whole(line, 0, 999)));
    };
    k["pcspkdurminwavecycles"] = [](const std::string& line, const std::string&) {
      SF().Txt("txtPCSpkDurMinWaveCycles").SetText(std::to_string(Whole(line, 0, 999)));
    };
    k["pcspkminnote"] = ListKey("cbPCSpkMinNote");
    k["pcspkminenv"] = SliderKey("sldPCSpkMinEnv", false);
    k["pcspkvoluseinstenv"] = CheckKey("chkPCSpkVolUseInstEnv");
    k["pcspkvolusechanexp"] = CheckKey("chkPCSpkVolUseChanExp");
    k["pcspkvolusechanvol"] = CheckKey("chkPCSpkVolUseChanVol");
    k["oggquality"] = [](const std::string& line, const std::string&) { Hub().OGGQuality = Whole(line, -1, 10); };
    return k;
  }();
  return keys;
}

// Lines end at CR LF, a lone CR or a lone LF.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// ---- writing ----
std::string Section(const char* title, int before) {
  std::string t = std::string(static_cast<size_t>(before), ' ') + title;
  t = PadString(t, " ", 22, true);
  return "****" + t + "****";
}

std::string CheckText(const char* box) { return std::to_string(SF().Chk(box).Value()); }
std::string SliderText(const char* name) { return std::to_string(SF().Sld(name).Value()); }

}  // namespace

std::string GetBoolSettingText(bool flag) { return flag ? "1" : "0"; }

int16_t SelectComboItemByText(ctl::ComboBox& combo, const std::string& text) {
  const std::string want = LowerCaseText(text);
  for (int i = 0; i < combo.ListCount(); ++i) {
    if (LowerCaseText(combo.List(i)) == want) {
      combo.SetListIndex(i);
      return static_cast<int16_t>(i);
    }
  }
  return -1;
}

int16_t SelectLangByFolder(const std::string& folder) {
  const std::string want = LowerCaseText(folder);
  ctl::ComboBox& list = SF().Cbo("cbGUILang");
  for (int i = 0; i < list.ListCount(); ++i) {
    if (LowerCaseText(cbGUILangFolderGet(static_cast<int16_t>(i))) == want) {
      list.SetListIndex(i);
      return static_cast<int16_t>(i);
    }
  }
  LogText("WARNING: Lang " + Quoted(want) + " doesn't exist - keeping default.");
  return -1;
}

void LoadSettingsStart(const std::string& UsingFileName) {
  const std::string path = GetProgramFolder() + "/" + UsingFileName;
  if (!FileExists(path)) {
    LogText("LoadSettingsStart(" + Quoted(UsingFileName) +
            ") - File doesn't exist - aborting and keeping default settings.");
    // nothing there that a save could lose; a run a signal is ending makes no file the user did not have
    Hub().SettingsFileRead = !SignalAskedTheEnd();
    return;
  }
  LogIndentInc("LoadSettingsStart(" + Quoted(UsingFileName) + ") - START - File exists - loading...");
  SetInfoText("Reading config...", true, false, true, true);
  // A signal taken by now (the status line lets it in) ends the run: settings it has not read are not written
  // back at its end either, and the user's file stays as it is.
  if (SignalAskedTheEnd()) {
    LogText("The program is ending - " + Quoted(UsingFileName) + " is not read, and it is left as it is.");
    LogIndentDec("LoadSettingsStart() - END");
    return;
  }
  SettingsForm& f = SF();
  f.SetEnabled(false);
  std::string text;
  // A file that cannot be read is not replaced at the end of the run: it may hold settings worth keeping.
  int error = 0;
  const files::Open read = files::ReadPlainFile(path, text, &error);
  if (read != files::Open::Done) {
    const std::string why = read == files::Open::NotPlain ? files::OpenFailureText(read, error)
                                                          : std::to_string(error) + ": " + std::strerror(error);
    LogText("ERROR: Failed to read config: " + Quoted(UsingFileName) + " (" + why + ") - it will be left as it is.");
    text.clear();
  }
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = TrimBlanks(raw);
    const auto it = Keys().find(GetSettingName(line));
    if (it != Keys().end()) it->second(line, GetSettingValue(line));
  }
  f.SetEnabled(true);
  MWSRebuild();
  Hub().SettingsFileRead = read == files::Open::Done;
  LogIndentDec("LoadSettingsStart() - END");
}

std::string SettingsFileText() {
  MainForm& H = Hub();
  SettingsForm& f = SF();
  std::string out;
  auto line = [&out](const std::string& s) { out += s + CRLF; };
  auto key = [&line](const char* k, const std::string& v) { line(std::string(k) + " " + v); };

  line("Korvil by Halvek-31 config file format");
  line("Revision " + std::to_string(kProgramRevision));
  line(Section("Main window", 5));
  key("LoopMain", std::to_string(UserLoopValue()));
  line(Section("Sound system", 5));
  key("BufferLength", SliderText("sldSoundBufferNum"));
  key("ScanWinMM", GetBoolSettingText(H.ScanWinMM));
  key("SoundVol", SliderText("sldSoundVol"));
  key("SoundStereoWidth", SliderText("sldSoundStereoWidth"));
  key("SoundDetune", SliderText("sldSoundDetune"));
  if (f.Opt("optMaxNumOscs8").Value()) {
    key("MaxNumOscs", "8");
  } else if (f.Opt("optMaxNumOscs16").Value()) {
    key("MaxNumOscs", "16");
  } else if (f.Opt("optMaxNumOscs24").Value()) {
    key("MaxNumOscs", "24");
  } else if (f.Opt("optMaxNumOscsCustom").Value()) {
    // a custom text that is not a number, or one below 1 voice (refused by Apply), would read back as 1
    // voice: the count in force is kept instead
    const std::string& custom = f.Txt("txtMaxNumOscs").Text();
    double v = 0;
    key("MaxNumOscs", LocaleNumeric(custom, v) && RoundHalfEven(v) >= 1 ? RegionCompatibleWrite(TrimBlanks(custom))
                                                                          : std::to_string(H.MaxNumOscs));
  }
  key("8BitMix", CheckText("chk8BitMix"));
  key("UseFilters", CheckText("chkUseFilters"));
  key("UseEffects", CheckText("chkUseEffects"));
  key("UseRetro", CheckText("chkUseRetro"));
  key("UseGlitches", CheckText("chkUseGlitches"));
  line(Section("GUI", 9));
  key("GUIFPS", SliderText("sldGUIFPS"));
  key("GUIVolBarsMode", f.Opt("optGUIVolWaveform").Value() ? "0" : f.Opt("optGUIVolBarsSingle").Value() ? "1" : "2");
  key("GUIVolWaveformZC", CheckText("chkGUIVolWaveformZC"));
  key("GUIPreferHighFPS", CheckText("chkNoDoEventsInDI"));
  key("GUICPULow", CheckText("chkGUICPULow"));
  key("GUISCLCD", CheckText("chkGUISCLCD"));
  key("GUISkin", f.Cbo("cbGUISkin").Text());
  key("GUILang", cbGUILangFolderGet(static_cast<int16_t>(f.Cbo("cbGUILang").ListIndex())));
  key("GUIMIDIChanAutoUnmute", CheckText("chkGUIMIDIChanAutoUnmute"));
  key("GUIMIDIChanAutoMODisable", CheckText("chkGUIMIDIChanAutoMODisable"));
  key("GUIAutoPlay", std::to_string(UserAutoPlayValue()));
  line(Section("MIDI params", 6));
  key("BendSensitivity", RegionCompatibleWrite(Format2Dec(H.MIDIChanBendRangeDefault * 12.0f)));
  key("BendAC", GetBoolSettingText(H.UsingACBendSensitivity));
  key("BendExp", GetBoolSettingText(H.UsingBendExp));
  key("ModDepth", RegionCompatibleWrite(Format2Dec(H.MIDIChanModRangeDefault * 12.0f)));
  key("ModDepthAC", GetBoolSettingText(H.UsingACModDepth));
  key("ModSpeed", RegionCompatibleWrite(Format2Dec(GetMIDIChanModCycleIncDefault())));
  key("ModSpeedAC", GetBoolSettingText(H.UsingACModSpeed));
  key("ReverbMix", std::to_string(RoundToLong(H.MIDIChanReverbDefault * 127.0)));
  key("ChorusMix", std::to_string(RoundToLong(H.MIDIChanChorusDefault * 127.0)));
  key("AttackTimeAC", GetBoolSettingText(H.UsingACAttackTime));
  key("DecayTimeAC", GetBoolSettingText(H.UsingACDecayTime));
  key("ReleaseTimeAC", GetBoolSettingText(H.UsingACReleaseTime));
  key("PortaAC", GetBoolSettingText(H.UsingACPorta));
  key("LoopCG", CheckText("chkLoopCG"));
  key("LoopCGQEL", CheckText("chkLoopCGQEL"));
  key("LoopSection", CheckText("chkLoopSection"));
  key("LoopSectionLink", CheckText("chkLoopSectionLink"));
  line(Section("Mod shape", 7));
  key("ModShape1Wave", std::to_string(H.MWS1Shape));
  key("ModShape2Wave", std::to_string(H.MWS2Shape));
  key("ModShape2OffsetX", std::to_string(H.MWS2OffsetX));
  key("ModShape2Mix", RegionCompatibleWrite(FormatShortest7(H.MWS2Mix)));
  line(Section("MIDI in", 8));
  key("MIDIInVelCurveChk", CheckText("chkMIDIInVelCurve"));
  key("MIDIInVelCurveVal", SliderText("sldMIDIInVelCurve"));
  key("MIDIInMapChk", CheckText("chkMIDIInMap"));
  std::string map;
  for (uint8_t i = 0; i < 16; ++i) map += PadString(std::to_string(GetMIDIInMapTarget(i)), "0", 2, false);
  key("MIDIInMapVal", map);
  line(Section("MIDI out", 7));
  key("MIDIOutSendFile", CheckText("chkMIDIOutSendFile"));
  key("MIDIOutSendEcho", CheckText("chkMIDIOutSendEcho"));
  key("MIDIOutSendSysEx", CheckText("chkMIDIOutSendSysEx"));
  key("MIDIOutResetType", std::to_string(f.Cbo("cbMIDIOutResetTrans").ListIndex()));
  key("MIDIOutResetChk", CheckText("chkMIDIOutReset"));
  line(Section("PC speaker", 6));
  key("PCSpkDurFullCycle", std::to_string(RoundToLong(H.PCSpkDurFullCycle * 1000.0)));
  key("PCSpkDurMinmS", std::to_string(RoundToLong(H.PCSpkDurMinmS * 1000.0)));
  key("PCSpkDurMinWaveCycles", std::to_string(RoundToLong(H.PCSpkDurMinWaveCycles)));
  key("PCSpkMinNote", std::to_string(f.Cbo("cbPCSpkMinNote").ListIndex()));
  key("PCSpkMinEnv", SliderText("sldPCSpkMinEnv"));
  key("PCSpkVolUseInstEnv", CheckText("chkPCSpkVolUseInstEnv"));
  key("PCSpkVolUseChanExp", CheckText("chkPCSpkVolUseChanExp"));
  key("PCSpkVolUseChanVol", CheckText("chkPCSpkVolUseChanVol"));
  line(Section("Audio file output", 3));
  key("OGGQuality", std::to_string(H.OGGQuality));
  return out;
}

bool SaveSettingsStart(const std::string& UsingFileName, std::string* failure) {
  SetInfoText("Saving config: " + UsingFileName, true, true, false, true);
  std::string reason;
  const bool saved = ReplaceFileWhole(GetProgramFolder() + "/" + UsingFileName, SettingsFileText(), reason);
  if (!saved) LogText("ERROR: Failed to save config: " + Quoted(UsingFileName) + " (" + reason + ")");
  SetInfoText("", false, false, false, false);
  if (failure != nullptr) *failure = saved ? std::string() : reason;
  return saved;
}
