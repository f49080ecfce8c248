// Instrument files: loading default.txt, every program's base file and its bank variations (with the
// "load" redirection), and the lookup of the instrument for a program and bank.
#include "core/Instrument.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "config/Languages.h"
#include "config/SettingsInterface.h"
#include "core/DebugLog.h"
#include "core/InstrumentFiles.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "core/PercMap.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/ProgramSelect.h"
#include "hub/MainForm.h"
#include "ui/main/InstMenus.h"

namespace {

constexpr int MaxVariationFiles = MaxInstVariations - 1;
constexpr int32_t MsgLoadedFrom = 44;  // comment: contents come from another file (%a)
constexpr int32_t MsgFileMissing = 45; // comment: no file, default instrument
constexpr int32_t MsgBadValues = 88;   // comment: a value failed the checks
constexpr size_t CommentChars = 64;

std::string InstFolder() { return GetProgramFolder() + "/inst"; }

// A decimal number of an instrument file: written with "." and read in the locale's notation.
std::optional<double> ReadFileDecimal(const std::string& value) {
  return ReadPlainNumber(RegionCompatibleWrite(RegionCompatibleRead(value)));
}

void WarnBadValue(const std::string& relFile, const std::string& key, const std::string& value,
                  const std::string& what) {
  LogText("WARNING: Instrument file " + relFile + ": " + key + " " + value + " " + what);
}

// Applies one key of an instrument file to the record; lpfreqmax goes to the read's working value.
void ApplyInstKey(MIDIInstrument& inst, float& lpFreqMax, const std::string& key,
                  const std::string& value, const std::string& relFile) {
  auto flag = [&](bool& field) { field = (value == "1"); };
  // Whole numbers out of the field's range are clamped (and then caught by the checks).
  auto whole = [&](double lo, double hi) -> std::optional<double> {
    std::optional<double> v = ReadFileDecimal(value);
    if (!v) {
      WarnBadValue(relFile, key, value, "is not a number - ignored.");
      return std::nullopt;
    }
    double r = RoundHalfEven(*v);
    if (r < lo || r > hi) {
      WarnBadValue(relFile, key, value, "is out of range - clamped.");
      r = r < lo ? lo : hi;
    }
    return r;
  };
  auto decimal = [&](float& field, float scale = 1.0f) -> bool {
    std::optional<double> v = ReadFileDecimal(value);
    if (!v || std::fabs(*v) > FLT_MAX) {
      WarnBadValue(relFile, key, value, "is not a number - ignored.");
      return false;
    }
    // A value that the key's scale would carry beyond a float overflows, like one that is too big
    // to read.
    if (std::fabs(*v) * static_cast<double>(scale) > FLT_MAX) {
      WarnBadValue(relFile, key, value, "is out of range - ignored.");
      return false;
    }
    field = static_cast<float>(*v) * scale;
    return true;
  };

  if (key == "attackspeed") decimal(inst.AttackSpeed);
  else if (key == "attackstart") decimal(inst.AttackStart);
  else if (key == "attackislin") flag(inst.AttackIsLin);
  else if (key == "decayspeed") decimal(inst.DecaySpeed);
  else if (key == "decaystyle") {
    if (auto v = whole(0, 255)) inst.DecayStyle = static_cast<uint8_t>(*v);
  } else if (key == "sustainlevel") decimal(inst.SustainLevel);
  else if (key == "releasespeed") decimal(inst.ReleaseSpeed);
  else if (key == "releaseislin") flag(inst.ReleaseIsLin);
  else if (key == "oscwave") {
    if (auto v = whole(INT32_MIN, INT32_MAX)) {
      inst.OscWave = static_cast<int32_t>(*v);
      inst.WaveFactor = inst.OscWave == 1 ? 2.0f : (inst.OscWave == 5 ? 0.5f : 1.0f);
    }
  } else if (key == "lpusing") flag(inst.LPUsing);
  else if (key == "lpfreqmax") decimal(lpFreqMax);
  else if (key == "lpfreqmin") decimal(inst.LPFreqMin);
  else if (key == "lpfreqnote") decimal(inst.LPFreqNote);
  else if (key == "lpresonance") decimal(inst.LPResonance);
  else if (key == "lpenvlink") flag(inst.LPEnvLink);
  else if (key == "lpvelratio") decimal(inst.LPVelRatio);
  else if (key == "lpvelcurve") decimal(inst.LPVelCurve);
  else if (key == "volboost") decimal(inst.VolBoost, 0.08680555f);
  else if (key == "distlevel") {
    if (decimal(inst.DistLevel)) inst.DistUsing = inst.DistLevel > 0.0f;
  } else if (key == "distaftervol") decimal(inst.DistAfterVol);
  else if (key == "noisebasefreq") {
    if (decimal(inst.NoiseBaseFreq)) inst.NoiseUsing = inst.NoiseBaseFreq > 0.0f;
  } else if (key == "modtofreq") decimal(inst.ModToFreq);
  else if (key == "modtovol") decimal(inst.ModToVol, 2.0f);
  else if (key == "modautodepth") decimal(inst.ModAutoDepth);
  else if (key == "modautodelay") decimal(inst.ModAutoDelay);
  // anything else is not ours and is skipped
}

// What the end of a file derives from the keys read.
void DeriveInstFields(MIDIInstrument& inst, float lpFreqMax) {
  if (inst.OscWave == 0) {
    // The sine is a square filtered at its own fundamental.
    inst.OscWave = 1;
    inst.LPUsing = true;
    inst.LPFreqMin = 0.0f;
    lpFreqMax = 0.0f;
    inst.LPFreqNote = 1.0f;
    inst.LPVelRatio = 0.0f;
    inst.LPVelCurve = 0.0f;
    inst.LPResonance = 0.5f;
    inst.WaveFactor = 2.0f;
    inst.VolBoost = static_cast<float>(static_cast<double>(inst.VolBoost) * 1.105);
  }
  if (!inst.LPUsing) inst.LPEnvLink = false;
  inst.LPFreqRange = lpFreqMax - inst.LPFreqMin;
  inst.SustainThreshold = inst.SustainLevel > 0.0f ? inst.SustainLevel + 0.003f : 0.003f;
}

void SetRecordName(MIDIInstrument& inst, const std::string& langPath, uint8_t p, uint8_t msb,
                   uint8_t lsb) {
  const std::string base = GetInstFileBase(p, msb, lsb);
  std::string name;
  int32_t nameLen = 0;
  if (GetLangInstName(langPath, base + ".txt", name, nameLen)) {
    inst.Name = TextLeftChars(name, 64);
    inst.NameLen = std::min(nameLen, TextCharLen(inst.Name));
  } else {
    inst.Name = "[" + base + "]";
    inst.NameLen = TextCharLen(inst.Name);
  }
}

bool ContainsNoCase(const std::vector<std::string>& paths, const std::string& path) {
  const std::string lower = LowerCaseText(path);
  for (const std::string& p : paths) {
    if (LowerCaseText(p) == lower) return true;
  }
  return false;
}

}  // namespace

void LoadInstFile(const std::string& langPath, uint8_t p, uint8_t msb, uint8_t lsb,
                  const std::string& loadName) {
  if (p > DefaultInstProgram) return;
  MIDIInstVariations& vars = Hub().MIDIInsts[p];
  const MIDIInstVariations& defaults = Hub().MIDIInsts[DefaultInstProgram];
  const std::string ownBase = p == DefaultInstProgram ? "default" : GetInstFileBase(p, msb, lsb);

  // A "load" line hands the whole record to another file. The chain is followed here in a loop; a
  // target that is not a plain name of the "inst" folder, or that is already part of the chain,
  // counts as missing (a chain that comes back to itself would never end).
  std::vector<std::string> chain;
  std::string target = loadName;
  bool viaLoad = !loadName.empty();
  for (;;) {
    const bool plainTarget = !viaLoad || IsPlainName(target);
    std::string relFile;
    if (viaLoad) relFile = "/inst/" + target + ".txt";
    else relFile = "/inst/" + ownBase + ".txt";

    std::optional<std::string> comment;
    if (viaLoad) {
      std::string display;
      int32_t displayLen = 0;
      if (plainTarget) GetLangInstName(langPath, target + ".txt", display, displayLen);
      display = ReplaceAll(display, "- ", "");
      comment = FormatLangText(GetLangMessage(MsgLoadedFrom), target + " (" + display + ")", "", false,
                               true);
    }

    if (vars.NumVars >= MaxInstVariations) return;  // every slot is taken; the lister keeps to 15
    ++vars.NumVars;
    MIDIInstrument& rec = vars.Var[vars.NumVars - 1];
    if (defaults.NumVars > 0 && &rec != &defaults.Var[0]) rec = defaults.Var[0];
    if (p < DefaultInstProgram) SetRecordName(rec, langPath, p, msb, lsb);

    std::string path;
    bool exists = false;
    if (plainTarget) {
      const std::string fileName = relFile.substr(6);  // after "/inst/"
      path = ResolveCaseInsensitivePath(InstFolder() + "/" + fileName);
      exists = FileExists(path) && !ContainsNoCase(chain, path);
    }

    if (exists) {
      float lpFreqMax = 0.0f;
      bool followed = false;
      for (const std::string& line : ReadSettingLines(path)) {
        const std::string key = GetSettingName(line);
        if (key == "load") {
          --vars.NumVars;  // the record is given back and taken again for the target
          chain.push_back(path);
          target = GetSettingValue(line);
          while (!target.empty() && target.back() == ' ') target.pop_back();
          viaLoad = true;
          followed = true;
          break;
        }
        ApplyInstKey(rec, lpFreqMax, key, GetSettingValue(line), relFile);
      }
      if (followed) continue;
      DeriveInstFields(rec, lpFreqMax);
      if (CheckInstParams(rec, relFile, !viaLoad) && !viaLoad) {
        comment = FormatLangText(GetLangMessage(MsgBadValues), "", "", false, true);
      }
    } else {
      // Without default.txt the default record would hold zeros the engine cannot play.
      if (p == DefaultInstProgram) rec = BuiltInDefaultInstrument();
      if (viaLoad) {
        LogText("WARNING: Instrument file /inst/" + ownBase + ".txt calls \"LOAD " + target +
                "\", but \"/inst/" + target + ".txt\" doesn't exist - using /inst/default.txt.");
      }
      comment = FormatLangText(GetLangMessage(MsgFileMissing), "", "", false, true);
    }

    rec.Program = p;
    rec.BankMSB = msb;
    rec.BankLSB = lsb;
    rec.BankKey = p * 65536 + msb * 256 + lsb;
    if (comment) rec.Comment = TextLeftChars(*comment, CommentChars);
    return;
  }
}

namespace {

// Bank number of a variation file name (three characters): nothing when the file is to be skipped.
std::optional<uint8_t> VariationBankByte(uint8_t p, const std::string& name, size_t pos,
                                         const char* which) {
  double value = 255.0;
  if (name.size() >= pos + 3) {
    if (std::optional<double> v = ReadPlainNumber(name.substr(pos, 3))) value = RoundHalfEven(*v);
  }
  const std::string head = "WARNING: Program #" + PadNum3(p) + " has a variation with Bank " + which + " ";
  if (value < 0.0) {
    LogText(head + std::to_string(static_cast<int>(value)) + "<0 - Ignoring this varation.");
    return std::nullopt;
  }
  if (value > 127.0) {
    LogText(head + std::to_string(static_cast<int>(value)) + ">127 - Ignoring this varation.");
    return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

void LoadMIDIInstruments() {
  SetInfoText("Loading instruments...", true, true, false, true);
  SetUpInstMenuHandles();
  const std::string langPath = GetLangPathBase(GetLangNameCur());

  Hub().MIDIInsts[DefaultInstProgram].NumVars = 0;
  LoadInstFile(langPath, DefaultInstProgram, 0, 0, "");

  for (int prog = 0; prog < 128; ++prog) {
    const uint8_t p = static_cast<uint8_t>(prog);
    Hub().MIDIInsts[p].NumVars = 0;
    LoadInstFile(langPath, p, 0, 0, "");

    std::vector<std::string> files = ListFolderFiles(InstFolder(), PadNum3(p) + "_", ".txt");
    if (files.size() > MaxVariationFiles) {
      LogText("WARNING: " + std::to_string(files.size()) + ">" + std::to_string(MaxVariationFiles) +
              " variations of program #" + PadNum3(p) + " - Only the first " +
              std::to_string(MaxVariationFiles) + " will be loaded!");
      files.resize(MaxVariationFiles);
    }
    for (const std::string& name : files) {
      std::optional<uint8_t> msb = VariationBankByte(p, name, 4, "MSB");
      if (!msb) continue;
      std::optional<uint8_t> lsb = VariationBankByte(p, name, 8, "LSB");
      if (!lsb) continue;
      LoadInstFile(langPath, p, *msb, *lsb, "");
    }
  }

  SetUpInstMenuItems();
  LoadPercMaps();

  if (Hub().FMODSystem != 0) {
    for (int ch = 0; ch < 16; ++ch) {
      SetMIDIChanProgNum(static_cast<uint8_t>(ch), Hub().MIDIChan[ch].ProgNum, Hub().MIDIChan[ch].MOInst);
    }
  }
  SetInfoText("", false, false, false, false);
}

uint8_t FindBankVariation(uint8_t p, uint8_t msb, uint8_t lsb) {
  if (p > DefaultInstProgram) return 0;
  const MIDIInstVariations& vars = Hub().MIDIInsts[p];
  const int32_t count = std::min<int32_t>(vars.NumVars, MaxInstVariations);
  int best = -1;
  for (int i = 0; i < count; ++i) {
    const MIDIInstrument& rec = vars.Var[i];
    if (rec.BankMSB == msb && rec.BankLSB == lsb) {
      if (Hub().UsingSDIMM) Hub().MIDIMsgDetail = "[Full bank match]";
      return static_cast<uint8_t>(i);
    }
    // LSB 0 takes the highest LSB of the MSB; LSB 1 to 3 fall back to the closest lower one.
    if (rec.BankMSB == msb && lsb <= 3 && (lsb == 0 || rec.BankLSB < lsb)) {
      if (best < 0 || rec.BankLSB > vars.Var[best].BankLSB) best = i;
    }
  }
  if (best >= 0) {
    if (Hub().UsingSDIMM) Hub().MIDIMsgDetail = "[MSB bank match]";
    return static_cast<uint8_t>(best);
  }
  if (Hub().UsingSDIMM) Hub().MIDIMsgDetail = "[No bank match]";
  return 0;
}

const MIDIInstrument& GetInstRefForBank(uint8_t p, uint8_t msb, uint8_t lsb) {
  if (p > DefaultInstProgram) p = DefaultInstProgram;  // no entry beyond default.txt's
  return Hub().MIDIInsts[p].Var[FindBankVariation(p, msb, lsb)];
}

MIDIInstrument GetInstForBank(uint8_t p, uint8_t msb, uint8_t lsb) {
  return GetInstRefForBank(p, msb, lsb);
}

std::string GetInstName(const MIDIInstrument& inst) { return TextLeftChars(inst.Name, inst.NameLen); }

std::string GetInstFileBase(uint8_t p, uint8_t msb, uint8_t lsb) {
  if (msb == 0 && lsb == 0) return PadNum3(p);
  return PadNum3(p) + "_" + PadNum3(msb) + "_" + PadNum3(lsb);
}

std::string GetRecordInstFileBase(const MIDIInstrument& inst) {
  return GetInstFileBase(inst.Program, inst.BankMSB, inst.BankLSB);
}

namespace {

// Characters from..from+2 (0-based) as a whole number, when they read as one.
std::optional<int32_t> SpecPart(const std::string& text, size_t from) {
  std::optional<double> v = ReadPlainNumber(text.substr(from, 3));
  if (!v) return std::nullopt;
  return RoundToLong(*v);
}

}  // namespace

void ParseInstSpec(const std::string& text, int32_t& p, int32_t& msb, int32_t& lsb) {
  if (auto v = SpecPart(text, 0)) p = *v;
  if (TextCharLen(text) < 7) {
    msb = 0;
    lsb = 0;
    return;
  }
  if (auto v = SpecPart(text, 4)) msb = *v;
  if (TextCharLen(text) >= 11) {
    if (auto v = SpecPart(text, 8)) lsb = *v;
  } else {
    lsb = 0;
  }
}
