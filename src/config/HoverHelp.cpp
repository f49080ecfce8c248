#include "config/HoverHelp.h"

#include "config/MIDIInTab.h"
#include "config/MIDIOutTab.h"
#include "config/SettingsForm.h"
#include "config/Translation.h"
#include "core/LangMessages.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

const char* const kIdleInfoText =
    "\\n\\n\\n               (Move mouse over any item for more information.)";

namespace {

// Controls whose mouse moves show their own Tag. The six hooked combo boxes get theirs through
// ComboMouseMove.
const char* const kPattern[] = {
    "cmdSoundApply", "optMaxNumOscs8", "optMaxNumOscs16", "optMaxNumOscs24",
    "optMaxNumOscsCustom", "sldSoundDetune", "sldSoundStereoWidth", "sldSoundBufferNum", "sldSoundVol",
    "chk8BitMix", "chkUseFilters", "chkUseEffects", "chkUseRetro", "chkUseGlitches",
    "chkNoDoEventsInDI", "sldGUIFPS", "optGUIVolBarsSingle", "optGUIVolBarsMultiple", "optGUIVolWaveform",
    "chkGUIVolWaveformZC", "chkGUIAutoPlay", "chkGUIMIDIChanAutoUnmute", "chkGUIMIDIChanAutoMODisable",
    "chkGUICPULow", "chkGUISCLCD",
    "cmdMIDICCUpdate", "cmdMIDICCRevert", "chkBendExp", "chkLoopCGQEL", "chkLoopSectionLink",
    "chkMWS2Using", "optMWS1HalfSine", "optMWS1Sine", "optMWS1Square", "optMWS1TriUp", "optMWS1TriDown",
    "optMWS1Sawtooth", "sldMWS2OffsetX", "cmdMWS2OffsetXCentreNoLang", "cmdMWS2OffsetXMinNoLang", "sldMWS2Mix",
    "cmdMWS2MixCentreNoLang", "cmdMWS2MixMinNoLang", "cmdMWS2MixMaxNoLang", "picMWS", "chkMWSAnimate",
    "cmdMIDIInDeviceRefresh", "chkMIDIIn", "chkMIDIInMap", "sldMIDIInVelCurve", "cmdMIDIInVelCurveCentreNoLang",
    "picMIDIInVelCurve", "cmdMIDIOutDeviceRefresh", "chkMIDIOut", "chkMIDIOutSendFile", "chkMIDIOutSendEcho",
    "chkMIDIOutSendSysEx", "chkPCSpkVolUseInstEnv", "chkPCSpkVolUseChanExp", "chkPCSpkVolUseChanVol",
    "chkPCSpkUse", "txtPCSpkDurFullCycle", "txtPCSpkDurMinmS", "txtPCSpkDurMinWaveCycles",
    "sldPCSpkMinEnv", "cmdMIDIInResetMIDISystem", "cmdReloadInsts"};

// Controls that show a neighbour's help.
const char* const kNeighbour[][2] = {{"txtMaxNumOscs", "optMaxNumOscsCustom"},
                                     {"chkMIDIInVelCurve", "sldMIDIInVelCurve"},
                                     {"lblPCSpkMinNote", "cbPCSpkMinNote"},
                                     {"lblPCSpkMinHz", "cbPCSpkMinNote"}};

// Frames: whether they show their own Tag outside and inside translator mode.
struct FrameRule {
  const char* Name;
  bool Outside;
  bool Inside;
};
const FrameRule kFrames[] = {{"frmSoundSystem", false, true}, {"frmGUI", false, true},
                             {"frmGUIVol", false, true},      {"frmMIDICC", true, true},
                             {"frmModShape", false, true},    {"frmMWS1", false, true},
                             {"frmMWS2", false, false},       {"frmMIDIIn", false, false},
                             {"frmMIDIOut", false, false},    {"frmPCSpk", false, false},
                             {"frmPCSpkArp", false, true},    {"frmEditInst", false, true}};

void ShowIdle() { SetInfoFromTag(SF().Lbl("lblInfo"), "", "", false); }

void label_MouseMove(ctl::Label& label) {
  SettingsForm& f = SF();
  if (!f.InfoTextHasBeenSet) {
    const bool good = ControlHasGoodName(label) && !StartsWith(label.Tag(), "%a");
    if (label.Tag().empty() || (Hub().TranslatorMode && !good))
      ShowIdle();
    else if (good)
      SetInfoFromTag(label, "", "", false);
  }
  f.InfoTextHasBeenSet = false;
}

}  // namespace

void SetInfoFromTag(const ctl::Control& UsingControl, const std::string& ReplaceA, const std::string& ReplaceB,
                    bool OnlyUpToFirstBar) {
  ShowInfoText(FormatLangText(UsingControl.Tag(), ReplaceA, ReplaceB, OnlyUpToFirstBar, true));
}

void ShowInfoText(const std::string& text) {
  SettingsForm& f = SF();
  f.Lbl("lblInfo").SetCaption(text);
  f.InfoTextHasBeenSet = true;
}

void WireHoverHelp(SettingsForm& f) {
  for (const char* name : kPattern) {
    ctl::Control& c = *f.Find(name);
    c.MouseMove = [&c](int, int, float, float) { SetInfoFromTag(c, "", "", false); };
  }
  for (const auto& pair : kNeighbour) {
    ctl::Control& shown = *f.Find(pair[1]);
    f.Find(pair[0])->MouseMove = [&shown](int, int, float, float) { SetInfoFromTag(shown, "", "", false); };
  }
  for (const FrameRule& r : kFrames) {
    ctl::Control& c = *f.Find(r.Name);
    const bool outside = r.Outside, inside = r.Inside;
    const bool isMIDIIn = std::string(r.Name) == "frmMIDIIn";
    c.MouseMove = [&c, outside, inside, isMIDIIn](int, int, float, float) {
      if (Hub().TranslatorMode ? inside : outside)
        SetInfoFromTag(c, "", "", false);
      else
        ShowIdle();
      if (isMIDIIn && SF().MIDIInMapCrossShown) MIDIInMapRedraw(255, 255);
    };
  }
  ctl::Control& reset = *f.Find("chkMIDIOutReset");
  reset.MouseMove = [&reset](int, int, float, float) {
    if (Hub().TranslatorMode)
      SetInfoFromTag(reset, "", "", false);
    else
      ShowMIDIOutResetHelp();
  };
  f.Load = [] {};
  f.Resize = [] {};
}

void SettingsForm_MouseMove() { ShowIdle(); }

void ComboMouseMove(const ctl::ComboBox& combo) {
  if (combo.Name() == "cbMIDIOutResetTrans")
    ShowMIDIOutResetHelp();
  else
    SetInfoFromTag(combo, "", "", false);
}

void SetUpTranslatorLabels() { WrapLabelsForTranslator(SF()); }

void WrapLabelsForTranslator(ctl::Form& form) {
  for (ctl::Control* c : form.OfKind(ctl::Kind::Label)) {
    auto* label = static_cast<ctl::Label*>(c);
    const ctl::MouseHandler own = label->MouseMove;  // the window's own handler runs first
    label->MouseMove = [label, own](int b, int s, float x, float y) {
      if (own) own(b, s, x, y);
      label_MouseMove(*label);
    };
  }
}
