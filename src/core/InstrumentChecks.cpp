// Range checks on every loaded instrument record. A record that breaks a rule is reset to the
// default instrument (keeping its name) and, for a program's own file, the user is told which value
// was wrong and what it must be.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {

constexpr int32_t MsgBadValueBox = 2;    // %a the value, %b the rule
constexpr int32_t MsgBadValueTitle = 3;
constexpr int32_t MsgVolumeNote = 58;    // %a the field that sets the volume

// The groups of fields each rule looks at; default.txt falls back to built-in values group by group.
enum class Rule { OscWave, Attack, AttackStart, DecayStyle, Decay, Sustain, Release, VelRatio, VelCurve,
                  Resonance, VolBoost, DistLevel, DistAfterVol, Noise, All };

void RestoreBuiltIn(MIDIInstrument& inst, Rule rule) {
  const MIDIInstrument& b = BuiltInDefaultInstrument();
  switch (rule) {
    case Rule::OscWave: inst.OscWave = b.OscWave; inst.WaveFactor = b.WaveFactor; break;
    case Rule::Attack: inst.AttackIsLin = b.AttackIsLin; inst.AttackSpeed = b.AttackSpeed; break;
    case Rule::AttackStart: inst.AttackStart = b.AttackStart; break;
    case Rule::DecayStyle:
    case Rule::Decay: inst.DecayStyle = b.DecayStyle; inst.DecaySpeed = b.DecaySpeed; break;
    case Rule::Sustain:
      inst.SustainLevel = b.SustainLevel;
      inst.SustainThreshold = b.SustainThreshold;
      inst.DecayStyle = b.DecayStyle;
      inst.DecaySpeed = b.DecaySpeed;
      break;
    case Rule::Release: inst.ReleaseIsLin = b.ReleaseIsLin; inst.ReleaseSpeed = b.ReleaseSpeed; break;
    case Rule::VelRatio: inst.LPVelRatio = b.LPVelRatio; break;
    case Rule::VelCurve: inst.LPVelCurve = b.LPVelCurve; break;
    case Rule::Resonance: inst.LPResonance = b.LPResonance; break;
    case Rule::VolBoost: inst.VolBoost = b.VolBoost; break;
    case Rule::DistLevel: inst.DistLevel = b.DistLevel; inst.DistUsing = b.DistUsing; break;
    case Rule::DistAfterVol: inst.DistAfterVol = b.DistAfterVol; break;
    case Rule::Noise: inst.NoiseBaseFreq = b.NoiseBaseFreq; inst.NoiseUsing = b.NoiseUsing; break;
    case Rule::All: break;
  }
}

// The value rounded to 8 decimal places in the locale's number format, without float noise
// (0.49 shows as 0.49, not as the 0.49000001 the single-precision value rounds to).
std::string V(float value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text(buf, res.ptr);
  const size_t dot = text.find('.');
  if (dot != std::string::npos && text.size() - dot - 1 > 8) {
    std::snprintf(buf, sizeof buf, "%.8f", static_cast<double>(value));
    text = buf;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  if (Hub().LocaleDecimal != ".") text = ReplaceAll(text, ".", Hub().LocaleDecimal);
  return text;
}

std::string VolumeField(const MIDIInstrument& inst) { return inst.DistUsing ? "DistAfterVol" : "VolBoost"; }

std::string VolumeNote(const MIDIInstrument& inst) {
  return std::string(CRLF) + CRLF + "NOTE: To adjust this instrument's volume, use " + VolumeField(inst) + ".";
}

std::string VolumeMessage(const std::string& field) {
  return std::string(CRLF) + CRLF + FormatLangText(GetLangMessage(MsgVolumeNote), field, "", false, true);
}

void ResetRecord(MIDIInstrument& inst, Rule rule) {
  const MIDIInstrument& defaults = Hub().MIDIInsts[DefaultInstProgram].Var[0];
  if (&inst == &defaults) {
    // The default record has nothing to fall back on but built-in values: resetting it to itself
    // would keep the broken value.
    if (rule != Rule::All) {
      RestoreBuiltIn(inst, rule);
      return;
    }
    for (int r = 0; r < static_cast<int>(Rule::All); ++r) RestoreBuiltIn(inst, static_cast<Rule>(r));
    return;
  }
  std::string name = std::move(inst.Name);
  const int32_t nameLen = inst.NameLen;
  inst = defaults;
  inst.Name = std::move(name);
  inst.NameLen = nameLen;
}

void ReportAndReset(MIDIInstrument& inst, const std::string& fileName, bool ShowMessage,
                    const std::string& valueText, const std::string& ruleText, Rule rule) {
  std::string text;
  if (ShowMessage) {
    text = GetInstName(inst) + "   -   \"" + fileName + "\"" + CRLF + CRLF +
           FormatLangText(GetLangMessage(MsgBadValueBox), valueText, ruleText, false, true);
  }
  ResetRecord(inst, rule);
  if (ShowMessage) CustMsgBox(text, 48, 0, GetLangMessage(MsgBadValueTitle), false);
}

}  // namespace

// Values that keep the engine safe when default.txt itself is broken: a wave of the list and no
// zero divisor in the envelope formulas.
const MIDIInstrument& BuiltInDefaultInstrument() {
  static const MIDIInstrument inst = [] {
    MIDIInstrument i;
    i.AttackSpeed = 0.1f;
    i.AttackStart = 0.0f;
    i.AttackIsLin = true;
    i.DecaySpeed = 0.9995f;
    i.DecayStyle = 0;
    i.SustainLevel = 0.5f;
    i.SustainThreshold = 0.503f;
    i.ReleaseSpeed = 0.995f;
    i.ReleaseIsLin = false;
    i.OscWave = 1;
    i.WaveFactor = 2.0f;
    i.LPResonance = 1.0f;
    i.DistAfterVol = 1.0f;
    i.VolBoost = 0.08680555f;
    i.ModToFreq = 1.0f;
    return i;
  }();
  return inst;
}

void ReportInstParamError(MIDIInstrument& inst, const std::string& fileName, bool ShowMessage,
                          const std::string& valueText, const std::string& ruleText) {
  ReportAndReset(inst, fileName, ShowMessage, valueText, ruleText, Rule::All);
}

bool CheckInstParams(MIDIInstrument& inst, const std::string& fileName, bool ShowMessage) {
  const std::string nl = CRLF;
  bool failed = false;
  auto fail = [&](Rule rule, const std::string& valueText, const std::string& ruleText) {
    failed = true;
    ReportAndReset(inst, fileName, ShowMessage, valueText, ruleText, rule);
  };
  // only the out-of-range style is padded to three characters
  auto paddedStyle = [&] { return PadString(std::to_string(inst.DecayStyle), " ", 3, false); };
  auto style = [&] { return std::to_string(inst.DecayStyle); };

  if (inst.OscWave < 0 || inst.OscWave > 5) {
    fail(Rule::OscWave, "    OscWave = " + std::to_string(inst.OscWave),
         ":" + nl + "    OscWave = 0 or 1 or 2 or 3 or 4 or 5");
  }
  if (inst.AttackIsLin && inst.AttackSpeed <= 0.0f) {
    fail(Rule::Attack, "    AttackIsLin = 1" + nl + "    AttackSpeed = " + V(inst.AttackSpeed),
         " when AttackIsLin = 1:" + nl + "    AttackSpeed = Higher than 0");
  }
  if (inst.AttackStart < 0.0f || inst.AttackStart > 1.0f) {
    fail(Rule::AttackStart, "    AttackStart = " + V(inst.AttackStart),
         ":" + nl + "    AttackStart = Minimum of 0, maximum of 1" + VolumeNote(inst));
  }
  if (inst.DecayStyle > 2) {
    fail(Rule::DecayStyle, "    DecayStyle = " + paddedStyle(),
         ":" + nl + "    DecayStyle = 1 (linear)" + nl + "    DecayStyle = 0 (multiply towards 0)" + nl +
             "    DecayStyle = 2 (multiply towards SustainLevel)");
  } else {
    if (inst.DecayStyle == 0 && inst.DecaySpeed >= 1.0f) {
      fail(Rule::Decay, "    DecayStyle = 0" + nl + "    DecaySpeed = " + V(inst.DecaySpeed),
           " when DecayStyle = 0:" + nl + "    DecaySpeed = Lower than 1");
    }
    if ((inst.DecayStyle == 1 || inst.DecayStyle == 2) && inst.DecaySpeed <= 0.0f) {
      fail(Rule::Decay, "    DecayStyle = " + style() + nl + "    DecaySpeed = " + V(inst.DecaySpeed),
           " when DecayStyle = 2 or 1:" + nl + "    DecaySpeed = Higher than 0");
    }
  }
  if (inst.SustainLevel < 1.0f && inst.DecayStyle == 2 && inst.DecaySpeed >= 1.0f) {
    fail(Rule::Decay, "    DecayStyle =" + style() + nl + "    DecaySpeed = " + V(inst.DecaySpeed),
         " when SustainLevel < 1:" + nl + "    DecaySpeed = Lower than 1 (can't be instant)");
  }
  if (inst.SustainLevel < 1.0f && inst.DecayStyle == 0 && inst.DecaySpeed <= 0.0f) {
    fail(Rule::Decay, "    DecayStyle = 0" + nl + "    DecaySpeed = " + V(inst.DecaySpeed),
         " when SustainLevel < 1:" + nl + "    DecaySpeed = Higher than 0 (can't be instant)");
  }
  if (inst.SustainLevel < 0.0f || inst.SustainLevel > 1.0f) {
    fail(Rule::Sustain, "    SustainLevel = " + V(inst.SustainLevel),
         ":" + nl + "    SustainLevel = Minimum of 0, maximum of 1" + VolumeNote(inst));
  }
  if (inst.ReleaseIsLin && inst.ReleaseSpeed <= 0.0f) {
    fail(Rule::Release, "    ReleaseIsLin = 1" + nl + "    ReleaseSpeed = " + V(inst.ReleaseSpeed),
         " when ReleaseIsLin = 1:" + nl + "    ReleaseSpeed = Higher than 0");
  }
  if (!inst.ReleaseIsLin && inst.ReleaseSpeed >= 1.0f) {
    fail(Rule::Release, "    ReleaseIsLin = 0" + nl + "    ReleaseSpeed = " + V(inst.ReleaseSpeed),
         " when ReleaseIsLin = 0:" + nl + "    ReleaseSpeed = Lower than 1");
  }
  if (inst.LPVelRatio < 0.0f || inst.LPVelRatio > 1.0f) {
    fail(Rule::VelRatio, "    LPFVelRatio = " + V(inst.LPVelRatio),
         ":" + nl + "    LPFVelRatio = Minimum of 0, maximum of 1");
  }
  if (inst.LPVelCurve < 0.0f || inst.LPVelCurve > 16.0f) {
    fail(Rule::VelCurve, "    LPFVelCurve = " + V(inst.LPVelCurve),
         ":" + nl + "    LPFVelCurve = Minimum of 0, maximum of 16");
  }
  if (inst.LPResonance < 0.5f || inst.LPResonance > 8.0f) {
    fail(Rule::Resonance, "    LPResonance = " + V(inst.LPResonance),
         ":" + nl + "    LPResonance = Minimum of 0.5, maximum of 8");
  }
  if (inst.VolBoost <= 0.0f) {
    fail(Rule::VolBoost, "    VolBoost = " + V(inst.VolBoost),
         ":" + nl + "    VolBoost = Higher than 0" + VolumeMessage(VolumeField(inst)));
  }
  if (inst.DistLevel < 0.0f || inst.DistLevel > 1.0f) {
    fail(Rule::DistLevel, "    DistLevel = " + V(inst.DistLevel),
         ":" + nl + "    DistLevel = Minimum of 0, maximum of 1" + VolumeMessage("DistAfterVol"));
  }
  if (inst.DistAfterVol <= 0.0f) {
    fail(Rule::DistAfterVol, "    DistAfterVol = " + V(inst.DistAfterVol),
         ":" + nl + "    DistAfterVol = Higher than 0");
  }
  if (inst.NoiseBaseFreq > 0.0f && inst.NoiseBaseFreq <= 50.0f) {
    fail(Rule::Noise, "    NoiseBaseFreq = " + V(inst.NoiseBaseFreq),
         ":" + nl + "    NoiseBaseFreq = 0" + nl + "    NoiseBaseFreq = Higher than 50");
  }
  return failed;
}
