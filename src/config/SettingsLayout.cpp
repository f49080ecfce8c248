// Where each control of the configuration window stands: pixels within its frame (or the window for the
// tab frames and the controls below the tabs), for the window's view.
#include <string>
#include <utility>

#include "config/SettingsForm.h"

namespace {

struct Place {
  const char* Name;
  int X, Y, W, H;
};

const Place kPlaces[] = {
    {"Label11", 160, 32, 25, 17},
    {"Label18", 8, 312, 105, 17},
    {"Label28", 80, 8, 17, 17},
    {"Label41", 416, 32, 33, 17},
    {"Label48", 416, 48, 33, 17},
    {"Label5", 160, 64, 33, 17},
    {"Label7", 160, 72, 25, 17},
    {"LabelBufferSize", 169, 64, 97, 17},
    {"LabelMIDICCModDepthST", 160, 48, 89, 17},
    {"cbArdDCMotorID", 80, 24, 33, 21},
    {"cbGUIDebugTrans", 352, 179, 145, 21},
    {"cbGUILang", 80, 179, 137, 21},
    {"cbGUISkin", 80, 157, 137, 21},
    {"cbMIDIInDevice", 24, 40, 185, 21},
    {"cbMIDIOutDevice", 24, 40, 185, 21},
    {"cbMIDIOutResetTrans", 200, 125, 81, 21},
    {"cbPCSpkMinNote", 336, 29, 49, 21},
    {"cbSoundDriver", 24, 40, 233, 21},
    {"chk8BitMix", 16, 96, 241, 17},
    {"chkArdDCCalibrate", 8, 24, 65, 20},
    {"chkArdDCEnable", 8, 0, 121, 17},
    {"chkAttackTimeAC", 264, 64, 15, 17},
    {"chkAutoModAllAC", 8, 80, 15, 17},
    {"chkBendExp", 8, 144, 239, 17},
    {"chkBendSensitivityAC", 8, 32, 15, 17},
    {"chkDecayTimeAC", 264, 80, 15, 17},
    {"chkGUIAutoPlay", 304, 136, 193, 17},
    {"chkGUICPULow", 304, 40, 196, 17},
    {"chkGUIMIDIChanAutoMODisable", 304, 120, 193, 17},
    {"chkGUIMIDIChanAutoUnmute", 304, 104, 193, 17},
    {"chkGUISCLCD", 304, 56, 193, 17},
    {"chkGUIVolWaveformZC", 18, 16, 225, 17},
    {"chkLoopCG", 8, 112, 15, 17},
    {"chkLoopCGQEL", 128, 112, 127, 17},
    {"chkLoopSection", 8, 96, 15, 17},
    {"chkLoopSectionLink", 128, 96, 127, 17},
    {"chkMIDIIn", 8, 0, 169, 17},
    {"chkMIDIInMap", 328, 24, 169, 17},
    {"chkMIDIInVelCurve", 16, 87, 257, 17},
    {"chkMIDIOut", 8, 0, 129, 17},
    {"chkMIDIOutReset", 16, 128, 185, 17},
    {"chkMIDIOutSendEcho", 16, 96, 177, 17},
    {"chkMIDIOutSendFile", 16, 80, 177, 17},
    {"chkMIDIOutSendSysEx", 16, 112, 177, 17},
    {"chkMWS2Using", 320, 24, 169, 17},
    {"chkMWSAnimate", 0, 104, 89, 21},
    {"chkModDepthAC", 8, 48, 15, 17},
    {"chkModSpeedAC", 8, 64, 15, 17},
    {"chkNoDoEventsInDI", 304, 24, 193, 17},
    {"chkPCSpkUse", 8, 0, 113, 17},
    {"chkPCSpkVolUseChanExp", 272, 120, 177, 17},
    {"chkPCSpkVolUseChanVol", 272, 136, 177, 17},
    {"chkPCSpkVolUseInstEnv", 272, 104, 209, 17},
    {"chkPortaAC", 264, 112, 15, 17},
    {"chkReleaseTimeAC", 264, 96, 15, 17},
    {"chkUseEffects", 16, 128, 241, 17},
    {"chkUseFilters", 16, 112, 241, 17},
    {"chkUseGlitches", 16, 160, 241, 17},
    {"chkUseRetro", 16, 144, 241, 17},
    {"cmdArdDCMaxSpeedSet", 416, 88, 49, 17},
    {"cmdArdDCMinSpeedSet", 128, 88, 49, 17},
    {"cmdMIDICCRevert", 376, 184, 121, 17},
    {"cmdMIDICCUpdate", 256, 184, 121, 17},
    {"cmdMIDIInDeviceRefresh", 208, 40, 65, 21},
    {"cmdMIDIInResetMIDISystem", 400, 272, 113, 33},
    {"cmdMIDIInVelCurveCentreNoLang", 138, 141, 12, 14},
    {"cmdMIDIOutDeviceRefresh", 208, 40, 65, 21},
    {"cmdMWS2MixCentreNoLang", 206, 168, 12, 14},
    {"cmdMWS2MixMaxNoLang", 288, 168, 15, 14},
    {"cmdMWS2MixMinNoLang", 120, 168, 15, 14},
    {"cmdMWS2OffsetXCentreNoLang", 118, 155, 12, 14},
    {"cmdMWS2OffsetXMinNoLang", 73, 155, 12, 14},
    {"cmdPresetDelete", 120, 328, 57, 17},
    {"cmdPresetSave", 120, 392, 57, 17},
    {"cmdReloadInsts", 8, 272, 105, 33},
    {"cmdSoundApply", 440, 176, 57, 25},
    {"frmArdDCCalibrate", 8, 16, 489, 145},
    {"frmArduino", 8, 48, 505, 169},
    {"frmEditInst", 8, 48, 505, 169},
    {"frmGUI", 8, 48, 505, 209},
    {"frmGUIVol", 16, 48, 265, 97},
    {"frmGUIVolBars", 8, 24, 241, 65},
    {"frmMIDICC", 8, 48, 505, 209},
    {"frmMIDIIn", 8, 48, 505, 209},
    {"frmMIDIOut", 8, 48, 505, 185},
    {"frmMWS1", 120, 24, 185, 129},
    {"frmMWS2", 312, 24, 185, 177},
    {"frmMWSPreview", 16, 32, 97, 129},
    {"frmMaxNumOscs", 408, 88, 89, 73},
    {"frmModShape", 8, 48, 505, 209},
    {"frmPCSpk", 8, 48, 505, 169},
    {"frmPCSpkArp", 8, 24, 217, 137},
    {"frmSoundSystem", 8, 48, 505, 209},
    {"lblArdDCFreq", 0, 120, 81, 17},
    {"lblArdDCSpeed", 0, 88, 81, 17},
    {"lblArdDCSpeedSlider", 128, 8, 81, 17},
    {"lblArdDCSyncCur", 216, 64, 137, 17},
    {"lblArdDCSyncHigh", 360, 64, 121, 17},
    {"lblArdDCSyncLow", 96, 64, 121, 17},
    {"lblBendSensitivity", 24, 32, 105, 17},
    {"lblBufferTitle", 16, 64, 73, 17},
    {"lblChorusMix", 280, 48, 105, 17},
    {"lblClickApply", 288, 174, 151, 33},
    {"lblEditInstFuture", 8, 64, 489, 17},
    {"lblEditInstMO", 16, 96, 473, 65},
    {"lblGUIDebug", 224, 183, 121, 17},
    {"lblGUIFPS", 192, 24, 17, 17},
    {"lblGUIFPSStatic", 208, 24, 33, 17},
    {"lblGUILang", 4, 183, 69, 17},
    {"lblGUIMIDIChanAuto", 288, 88, 177, 17},
    {"lblGUIRefreshRate", 4, 24, 125, 17},
    {"lblGUISkin", 4, 161, 69, 17},
    {"lblGUIVolBarsMultiple", 128, 49, 113, 17},
    {"lblGUIVolBarsSingle", 128, 33, 113, 17},
    {"lblGUIVolWaveform", 128, 1, 113, 17},
    {"lblGlobalLoop", 24, 112, 105, 17},
    {"lblMIDICCAttackTime", 280, 64, 105, 17},
    {"lblMIDICCAutoModAll", 24, 80, 105, 17},
    {"lblMIDICCBendSensitivityST", 160, 32, 89, 17},
    {"lblMIDICCDecayTime", 280, 80, 105, 17},
    {"lblMIDICCPorta", 280, 112, 105, 17},
    {"lblMIDICCReleaseTime", 280, 96, 105, 17},
    {"lblMIDIInDevice", 16, 24, 193, 17},
    {"lblMIDIInVelCurve", 32, 193, 89, 17},
    {"lblMIDIOutDevice", 16, 24, 145, 17},
    {"lblMWS2Offset", 0, 136, 65, 17},
    {"lblMWSMixTitle", 8, 184, 97, 17},
    {"lblMWSPreview", 0, 0, 89, 17},
    {"lblMaxNumOscs", 320, 88, 81, 65},
    {"lblModDepth", 24, 48, 105, 17},
    {"lblModSpeed", 24, 64, 105, 17},
    {"lblPCSpkDurFullCycle", 8, 24, 121, 33},
    {"lblPCSpkDurMinWaveCycles", 8, 104, 129, 33},
    {"lblPCSpkDurMinWaveCyclesStatic", 160, 112, 49, 17},
    {"lblPCSpkDurMinmS", 8, 64, 129, 33},
    {"lblPCSpkMinEnv", 448, 64, 33, 17},
    {"lblPCSpkMinEnvStatic", 248, 64, 89, 17},
    {"lblPCSpkMinHz", 448, 32, 49, 17},
    {"lblPCSpkMinNote", 392, 32, 49, 17},
    {"lblPCSpkMinNoteStatic", 248, 24, 81, 33},
    {"lblPCSpkVolUse", 256, 88, 241, 17},
    {"lblReverbMix", 280, 32, 105, 17},
    {"lblSectionLoop", 24, 96, 105, 17},
    {"lblSoundDetune", 320, 56, 89, 17},
    {"lblSoundDriver", 16, 24, 121, 17},
    {"lblSoundStereoWidth", 320, 40, 89, 17},
    {"lblSoundVol", 320, 24, 89, 17},
    {"lstPresets", 8, 328, 105, 82},
    {"optGUIVolBarsMultiple", 0, 48, 121, 17},
    {"optGUIVolBarsSingle", 0, 32, 121, 17},
    {"optGUIVolWaveform", 0, 0, 121, 17},
    {"optMWS1HalfSine", 8, 24, 113, 17},
    {"optMWS1Sawtooth", 8, 104, 113, 17},
    {"optMWS1Sine", 8, 40, 113, 17},
    {"optMWS1Square", 8, 56, 113, 17},
    {"optMWS1TriDown", 8, 88, 113, 17},
    {"optMWS1TriUp", 8, 72, 113, 17},
    {"optMWS2HalfSineNoLang", 8, 24, 113, 17},
    {"optMWS2SawtoothNoLang", 8, 104, 113, 17},
    {"optMWS2SineNoLang", 8, 40, 113, 17},
    {"optMWS2SquareNoLang", 8, 56, 113, 17},
    {"optMWS2TriDownNoLang", 8, 88, 113, 17},
    {"optMWS2TriUpNoLang", 8, 72, 113, 17},
    {"optMaxNumOscs16", 0, 16, 65, 17},
    {"optMaxNumOscs24", 0, 32, 65, 17},
    {"optMaxNumOscs8", 0, 0, 65, 17},
    {"optMaxNumOscsCustom", 0, 48, 65, 17},
    {"picMIDIInMap", 344, 40, 153, 153},
    {"picMIDIInMapBack", 328, 48, 17, 17},
    {"picMIDIInVelCurve", 32, 104, 89, 89},
    {"picMWS", 0, 16, 89, 89},
    {"sldArdDCSpeed", 120, 24, 369, 17},
    {"sldGUIFPS", 128, 24, 65, 17},
    {"sldMIDIInVelCurve", 120, 100, 17, 97},
    {"sldMWS2Mix", 120, 184, 185, 17},
    {"sldMWS2OffsetX", 72, 136, 105, 17},
    {"sldPCSpkMinEnv", 328, 64, 113, 17},
    {"sldSoundBufferNum", 80, 64, 89, 17},
    {"sldSoundDetune", 408, 56, 89, 17},
    {"sldSoundStereoWidth", 408, 40, 89, 17},
    {"sldSoundVol", 408, 24, 89, 17},
    {"txtArdDCCalcFreq", 264, 120, 41, 19},
    {"txtArdDCCalcSpeed", 264, 88, 25, 19},
    {"txtArdDCMaxFreq", 384, 120, 33, 19},
    {"txtArdDCMaxSpeed", 384, 88, 25, 19},
    {"txtArdDCMinFreq", 96, 120, 33, 19},
    {"txtArdDCMinSpeed", 96, 88, 25, 19},
    {"txtBendSensitivity", 128, 29, 33, 19},
    {"txtChorusMix", 384, 45, 33, 19},
    {"txtMaxNumOscs", 64, 48, 25, 19},
    {"txtModDepth", 128, 45, 33, 19},
    {"txtModSpeed", 128, 61, 33, 19},
    {"txtPCSpkDurFullCycle", 136, 32, 25, 19},
    {"txtPCSpkDurMinWaveCycles", 136, 112, 25, 19},
    {"txtPCSpkDurMinmS", 136, 72, 25, 19},
    {"txtReverbMix", 384, 29, 33, 19},
};

// The characters a user may type or paste into each text box.
const std::pair<const char*, int> kMaxLengths[] = {
    {"txtMaxNumOscs", 3},        {"txtBendSensitivity", 5},   {"txtModDepth", 5},        {"txtModSpeed", 5},
    {"txtReverbMix", 3},         {"txtChorusMix", 3},         {"txtPCSpkDurFullCycle", 3}, {"txtPCSpkDurMinmS", 3},
    {"txtPCSpkDurMinWaveCycles", 3}, {"txtArdDCMinSpeed", 3}, {"txtArdDCCalcSpeed", 3},  {"txtArdDCMaxSpeed", 3},
    {"txtArdDCMinFreq", 4},      {"txtArdDCMaxFreq", 4}};

// Text alignment: right-aligned number boxes and row titles, centred captions.
const char* const kRightAligned[] = {"txtBendSensitivity", "txtModDepth", "txtModSpeed", "txtReverbMix",
                                     "txtChorusMix", "lblGUIRefreshRate", "lblGUIFPS", "lblGUISkin", "lblGUILang",
                                     "lblGUIDebug", "lblMWS2Offset", "lblMWSMixTitle", "lblArdDCSpeed",
                                     "lblArdDCFreq", "lblClickApply"};
const char* const kCentred[] = {"lblMWSPreview", "Label28",         "lblEditInstFuture", "lblEditInstMO",
                                "Label18",       "lblBuggyWarning", "lblMIDIInVelCurve"};

// Frames drawn without a line or caption: they only hold controls.
const char* const kBorderless[] = {"frmMaxNumOscs", "frmGUIVolBars", "frmMWSPreview", "frmArdDCCalibrate"};

ctl::Line& AddLine(SettingsForm& f, const std::string& name, const char* in, int x1, int y1, int x2, int y2,
                   int32_t colour) {
  auto& line = f.Add<ctl::Line>(name, -1, f.Find(in));
  line.SetPoints(x1, y1, x2, y2);
  line.SetBorderColor(colour);
  return line;
}

// An etched line: a dark line with a light one a pixel below it (across) or right of it (down).
void AddEtchedLine(SettingsForm& f, const std::string& name, const char* in, int x1, int y1, int x2, int y2) {
  constexpr int32_t kDark = 0x808080, kLight = 0xFFFFFF;
  AddLine(f, name, in, x1, y1, x2, y2, kDark);
  const int dx = x1 == x2 ? 1 : 0, dy = x1 == x2 ? 0 : 1;
  AddLine(f, name + "Light", in, x1 + dx, y1 + dy, x2 + dx, y2 + dy, kLight);
}

// The separators of the MIDI parameters tab (two columns, the bend box below) and the table lines of
// the motor calibration.
void AddSeparatorLines(SettingsForm& f) {
  AddEtchedLine(f, "linMIDICCTop", "frmMIDICC", 8, 24, 496, 24);
  AddEtchedLine(f, "linMIDICCBottom", "frmMIDICC", 8, 136, 496, 136);
  AddEtchedLine(f, "linMIDICCColumns", "frmMIDICC", 256, 24, 256, 136);
  // where the reverb and chorus rows have no permission box
  AddLine(f, "linMIDICCReverbDash", "frmMIDICC", 265, 40, 274, 40, 0x808080);
  AddLine(f, "linMIDICCChorusDash", "frmMIDICC", 265, 56, 274, 56, 0x808080);
  constexpr int32_t kWindowText = 0x000000;
  AddLine(f, "linArdDCSpeedRow", "frmArdDCCalibrate", 0, 80, 488, 80, kWindowText);
  AddLine(f, "linArdDCFreqRow", "frmArdDCCalibrate", 0, 112, 488, 112, kWindowText);
  AddLine(f, "linArdDCTitles", "frmArdDCCalibrate", 88, 80, 88, 144, kWindowText);
}

}  // namespace

void ApplySettingsLayout(SettingsForm& f) {
  f.Move(0, 0, 521, 401);
  f.Tabs().Move(0, 0, 521, 265);
  f.Lbl("lblInfo").Move(192, 312, 321, 81);
  f.Lbl("lblBuggyWarning").Move(136, 272, 241, 33);
  f.Chk("cmdTranslatorModeNoLang").Move(8, 352, 177, 41);
  for (const Place& p : kPlaces)
    if (ctl::Control* c = f.Find(p.Name)) c->Move(p.X, p.Y, p.W, p.H);
  for (const char* name : kBorderless) f.Frm(name).SetBorderStyle(0);
  for (const auto& [name, length] : kMaxLengths) f.Txt(name).SetMaxLength(length);
  for (const char* name : kRightAligned) f.Find(name)->SetAlignment(1);
  for (const char* name : kCentred) f.Find(name)->SetAlignment(2);
  for (const char* name : {"txtArdDCCalcSpeed", "txtArdDCCalcFreq"}) f.Txt(name).SetBackColor(0xF0F0F0);
  AddSeparatorLines(f);
}
