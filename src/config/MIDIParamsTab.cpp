// The "MIDI params" tab: what MIDI may change, the channel defaults, small bends and the loop markers.
#include "config/NumberBoxes.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "engine/Transport.h"

namespace {

// A decimal box: checked on every change; a valid value goes to its setter.
void DecimalBoxChange(const char* name, int32_t minimum, int32_t maximum, void (*setter)(float)) {
  ctl::TextBox& box = SF().Txt(name);
  if (!ValidateNumTextBox(box, minimum, maximum, false)) return;
  double v = 0;
  if (LocaleNumeric(box.Text(), v)) setter(static_cast<float>(v));
}

// A whole-number box of the reverb or chorus mix: value / 127.
void MixBoxChange(const char* name, void (*setter)(float)) {
  ctl::TextBox& box = SF().Txt(name);
  if (!ValidateNumTextBox(box, 0, 127, true)) return;
  double v = 0;
  if (LocaleNumeric(box.Text(), v)) setter(static_cast<float>(v) / 127.0f);
}

// Leaving a decimal box shows its number with two decimals.
void DecimalBoxValidate(ctl::TextBox& box) {
  double v = 0;
  if (LocaleNumeric(box.Text(), v)) box.SetText(LocaleFixed(v, 2));
}

}  // namespace

void BuildMIDIParamsTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmMIDICC",
                         "Allow changes to these parameters (some default values can also be specified)");
  frm.SetToolTipText(
      "These settings affect how MIDI messages are processed from now on. If a file is already playing, you can "
      "click \"Update playback\" to re-process all messages. If using live MIDI input, please re-send any setup "
      "messages. It's recommended to revert to standard defaults when you've finished using custom defaults to "
      "avoid MIDIs being played wrong.");
  auto& bendAC = f.AddCheck("chkBendSensitivityAC", "", 1, &frm);
  f.AddLabel("lblBendSensitivity", "&Bend sensitivity", &frm,
             "Default pitch-bend sensitivity: This is the number of semitones that the pitch of a note will be bent "
             "up by when the pitch-bend wheel is at the maximum position (pitch can be bent either down or up by "
             "this much). Use a negative number to invert the bend (down = up and vice-versa). MIDIs can change "
             "this using RPN H000.L000 or SysEx messages.");
  auto& bend = f.AddText("txtBendSensitivity", "2.00", &frm);
  f.AddLabel("lblMIDICCBendSensitivityST", " semitones", &frm);
  auto& depthAC = f.AddCheck("chkModDepthAC", "", 1, &frm);
  f.AddLabel("lblModDepth", "Modulation &depth", &frm,
             "Default modulation depth: Higher values make the vibrato bend range bigger (the pitch will be varied "
             "more). This is the maximum bend possible (when CC #1, the modulation wheel, is at 127). MIDIs can "
             "change this using RPN H000.L005 or SysEx messages.");
  auto& depth = f.AddText("txtModDepth", "1.00", &frm);
  f.AddLabel("LabelMIDICCModDepthST", " semitones", &frm);
  auto& speedAC = f.AddCheck("chkModSpeedAC", "", 1, &frm);
  f.AddLabel("lblModSpeed", "Modulation sp&eed", &frm,
             "Default modulation speed: Lower values mean that the vibrato will be slower, i.e. take more time to "
             "complete a full cycle of low-high-low. This affects both manual modulation (CC #1) and auto "
             "modulation (applied by some instruments). MIDIs can change this using NRPN H001.L008 or SysEx "
             "messages.");
  auto& speed = f.AddText("txtModSpeed", "6.00", &frm);
  f.AddLabel("Label5", " Hz", &frm);
  auto& autoModAC = f.AddCheck("chkAutoModAllAC", "", 1, &frm);
  f.AddLabel("lblMIDICCAutoModAll", "&Auto modulation", &frm,
             "Auto modulation: Allow MIDIs to change the depth (NRPN H001.L009) and delay (NRPN H001.L010) of any "
             "automatic modulation which the instrument normally uses (e.g. a flute), or to add some if the "
             "instrument does not normally use automatic modulation (e.g. Bass & Lead). MIDIs can also change these "
             "using SysEx messages.");
  auto& section = f.AddCheck("chkLoopSection", "", 1, &frm);
  f.AddLabel("lblSectionLoop", "Section &loop points", &frm,
             "Enable section loops: Some MIDI files can mark small sections which should be repeated multiple (or "
             "infinite) times. When CC #117 is reached, playback will skip back to the position of the last CC #116 "
             "message. Untick the checkbox to disable this entirely.");
  auto& sectionLink = f.AddCheck(
      "chkLoopSectionLink", "Only if 'Loop' is ticked", 1, &frm,
      "Only use section loops if 'Loop' is ticked: Some MIDIs use one big section loop as if it is a global loop. "
      "With this checkbox, section loops become disabled in the same way that the global loop does, whenever "
      "'Loop' (on the main window) is unticked. This ensures that all loops can be disabled in a more convenient "
      "way than using this configuration window.");
  auto& loopCG = f.AddCheck("chkLoopCG", "", 1, &frm);
  f.AddLabel("lblGlobalLoop", "&Global loop points", &frm,
             "Enable custom global loop: Some MIDI files mark their own loop start (CC #111 or #118) and end (CC "
             "#119) points. After a possible intro, playback will loop between these positions (ONLY if 'Loop' is "
             "ticked). Disabling custom global loop ignores these messages entirely, allowing playback to loop in "
             "the normal way (back to the beginning, only when the end is reached).");
  auto& qel = f.AddCheck(
      "chkLoopCGQEL", "Also use &QEL's", 0, &frm,
      "QEL's MIDI files mark their own loop start and end with controllers #2 and #4, a convention of their own. "
      "General MIDI already defines these as Breath Controller and Foot Controller, so taking them as loop points "
      "may make other MIDIs play incorrectly while 'Loop' is ticked. This option is therefore off by default.");
  f.AddLabel("lblReverbMix", "Reverb mix", &frm,
             "Default reverb mix: MIDIs with no 'set reverb mix' messages (CC #91) will use this value. Make sure "
             "'Use effects' (on the 'Sound system' tab) is ticked to hear reverb.\\nTo lock this parameter, "
             "right-click the main window, \"Override Other Controls\" and Shift-Alt-click on a Reverb slider.");
  auto& reverb = f.AddText("txtReverbMix", "32", &frm);
  f.AddLabel("Label41", " / 127", &frm);
  f.AddLabel("lblChorusMix", "Chorus mix", &frm,
             "Default chorus mix: MIDIs with no 'set chorus mix' messages (CC #93) will use this value. Make sure "
             "'Use effects' (on the 'Sound system' tab) is ticked to hear chorus.\\nTo lock this parameter, "
             "right-click the main window, \"Override Other Controls\" and Shift-Alt-click on a Chorus slider.");
  auto& chorus = f.AddText("txtChorusMix", "0", &frm);
  f.AddLabel("Label48", " / 127", &frm);
  auto& attackAC = f.AddCheck("chkAttackTimeAC", "", 1, &frm);
  f.AddLabel("lblMIDICCAttackTime", "Attac&k time", &frm,
             "Attack time: MIDI channel's attack time can be made shorter or longer than is normal for the "
             "instrument by using CC #73, NRPN H001.L099, or SysEx messages.");
  auto& decayAC = f.AddCheck("chkDecayTimeAC", "", 1, &frm);
  f.AddLabel("lblMIDICCDecayTime", "Deca&y time", &frm,
             "Decay time: MIDI channel's decay time can be made shorter or longer than is normal for the instrument "
             "by using CC #75, NRPN H001.L100, or SysEx messages.\\nAllowing MIDIs to change the decay time of "
             "some instruments (especially ones that decay to a quiet level) can make things sound worse. In this "
             "case, please disable this option.");
  auto& releaseAC = f.AddCheck("chkReleaseTimeAC", "", 1, &frm);
  f.AddLabel("lblMIDICCReleaseTime", "&Release time", &frm,
             "Release time: MIDI channel's release time can be made shorter or longer than is normal for the "
             "instrument by using CC #72, NRPN H001.L102, or SysEx messages.\\nAllowing MIDIs to add release time "
             "to instruments that normally have none can result in overlapping notes, which can sound bad if the "
             "instrument uses distortion. In this case, please disable the option.");
  auto& portaAC = f.AddCheck("chkPortaAC", "", 1, &frm);
  f.AddLabel("lblMIDICCPorta", "Por&tamento", &frm,
             "Portamento: Allow MIDIs to turn portamento on/off (CC #65), adjust portamento time (CC #5) and use "
             "portamento for the next note only (CC #84).\\nKorvil currently sets the portamento time in a way "
             "that's incompatible with GS and XG MIDIs, so it might sound bad. If so, please disable portamento.");
  auto& bendExp = f.AddCheck(
      "chkBendExp", "Scale small bends e&xponentially", 0, &frm,
      "Scale small bends exponentially: Causes bends of less than 1 semitone to have progressively less effect. "
      "Linear bends from 1 to 0 semitones are sometimes used to simulate a human voice reaching the right note, but "
      "a human actually moves quickly before slowing down. Therefore such bends sound unnatural when linear; this "
      "option attempts to fix that by stopping tiny bends from being linear.");
  auto& update = f.AddButton("cmdMIDICCUpdate", "&Update playback", &frm,
                             "If a loaded MIDI file is playing, re-processes all MIDI messages which have played so "
                             "far, taking the relevant new settings into account. This may cause a momentary loud "
                             "sound.");
  update.SetBackColor(0x80FF80);
  auto& revert = f.AddButton(
      "cmdMIDICCRevert", "Standard de&faults", &frm,
      "Change the default values (on this tab only) back to the \"standard\" values (as they were when Korvil was "
      "run for the first time). These are values which GM/GS/XG MIDIs will have been designed to work with.");
  revert.SetBackColor(0x8080FF);

  auto tick = [](ctl::CheckBox& c) { return c.Value() == ctl::vbChecked; };
  OnTickSet(bendAC, SetUsingACBendSensitivity);
  OnTickSet(depthAC, SetUsingACModDepth);
  OnTickSet(speedAC, SetUsingACModSpeed);
  OnTickSet(autoModAC, SetUsingACAutoModAll);
  OnTickSet(attackAC, SetUsingACAttackTime);
  OnTickSet(decayAC, SetUsingACDecayTime);
  OnTickSet(releaseAC, SetUsingACReleaseTime);
  OnTickSet(portaAC, SetUsingACPorta);
  OnTickSet(bendExp, SetUsingBendExp);
  section.Click = [&section, &sectionLink, tick] {
    SetUsingLoopSection(tick(section));
    sectionLink.SetEnabled(tick(section));
  };
  OnTickSet(sectionLink, SetUsingLoopSectionLink);
  loopCG.Click = [&loopCG, &qel, tick] {
    SetUsingLoopCG(tick(loopCG));
    qel.SetEnabled(tick(loopCG));
  };
  OnTickSet(qel, SetUsingLoopCGQEL);
  bend.Change = [] { DecimalBoxChange("txtBendSensitivity", -127, 127, SetMIDIChanBendRangeDefault); };
  depth.Change = [] { DecimalBoxChange("txtModDepth", 0, 127, SetMIDIChanModRangeDefault); };
  speed.Change = [] { DecimalBoxChange("txtModSpeed", 0, 20, SetMIDIChanModCycleIncDefault); };
  for (ctl::TextBox* box : {&bend, &depth, &speed}) box->LostFocus = [box] { DecimalBoxValidate(*box); };
  reverb.Change = [] { MixBoxChange("txtReverbMix", SetMIDIChanReverbDefault); };
  chorus.Change = [] { MixBoxChange("txtChorusMix", SetMIDIChanChorusDefault); };
  update.Click = [&update] {
    AutoReplayAllSoFar();
    update.SetFocus();
  };
  revert.Click = [&bend, &depth, &speed, &reverb, &chorus] {
    bend.SetText(LocaleFixed(2, 2));
    depth.SetText(LocaleFixed(1, 2));
    speed.SetText(LocaleFixed(6, 2));
    reverb.SetText("32");
    chorus.SetText("0");
  };
}
