// The "PC speaker" tab: on or off, the arpeggio timings, the lowest note, the cutoff volume and the
// volume sources.
#include <cstdio>

#include "config/NumberBoxes.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "core/LangMessages.h"

namespace {

// The boxes hold at most three characters, so a valid value is at most 999.
void DurationBoxChange(const char* name, int32_t minimum, void (*setter)(float)) {
  ctl::TextBox& box = SF().Txt(name);
  if (!ValidateNumTextBox(box, minimum, 0, true)) return;
  double v = 0;
  if (!LocaleNumeric(box.Text(), v)) return;
  if (v > 999) v = 999;
  setter(static_cast<float>(v));
}

void VolUseClick() {
  SettingsForm& f = SF();
  auto ticked = [&f](const char* n) { return f.Chk(n).Value() == ctl::vbChecked; };
  SetPCSpkVolUse(ticked("chkPCSpkVolUseInstEnv"), ticked("chkPCSpkVolUseChanExp"), ticked("chkPCSpkVolUseChanVol"));
}

void cbPCSpkMinNote_Click() {
  SettingsForm& f = SF();
  const int i = f.Cbo("cbPCSpkMinNote").ListIndex();
  if (i < 0) return;
  const int note = i + Hub().PCSpkMinNoteListBase;
  if (note > 127) return;
  char hz[32];
  std::snprintf(hz, sizeof hz, "%.1f", static_cast<double>(GetMIDINoteHz(note)));
  f.Lbl("lblPCSpkMinHz").SetCaption(FormatLangText(f.Lbl("lblPCSpkMinHz").Tag(), hz, "", false, true));
  f.Lbl("lblPCSpkMinNote")
      .SetCaption(FormatLangText(f.Lbl("lblPCSpkMinNote").Tag(), std::to_string(note), "", false, true));
  SetPCSpkMinNote(static_cast<uint8_t>(note));
}

void sldPCSpkMinEnv_Scroll() {
  SettingsForm& f = SF();
  const int v = f.Sld("sldPCSpkMinEnv").Value();
  f.Lbl("lblPCSpkMinEnv").SetCaption(std::to_string(v) + " %");
  SetPCSpkMinEnv(static_cast<float>(v) / 100.0f);
}

}  // namespace

void BuildPCSpeakerTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmPCSpk", "");
  auto& use = f.AddCheck(
      "chkPCSpkUse", "&Use PC speaker", 0, &frm,
      "Play notes on the internal PC speaker. This speaker is only capable of playing one note at a time, so we "
      "must quickly switch between playing notes. Exactly how we do this is controlled below.");
  auto& arp = f.AddFrame("frmPCSpkArp", "Arpeggio", &frm);
  f.AddLabel("lblPCSpkDurFullCycle", "A full cycle of notes should ideally last:", &arp);
  auto& full = f.AddText(
      "txtPCSpkDurFullCycle", "30", &arp,
      "Cycle duration: As more notes play, each will be played for less time in order for them all to have played "
      "after this much time. Higher values mean each note will play for longer. The actual cycle duration may be "
      "longer due to the 2 settings below.\\n\\nDefault: 30 ms");
  f.AddLabel("Label11", " ms", &arp);
  f.AddLabel("lblPCSpkDurMinmS", "Each note must be played for at least:", &arp);
  auto& minMs = f.AddText(
      "txtPCSpkDurMinmS", "4", &arp,
      "Minimum note duration: Each note will never be played for less time than this, meaning that the cycle "
      "duration will become longer if too many notes are being played at once. This is an absolute minimum; the "
      "actual duration may be longer due to the setting below.\\n\\nDefault: 4 ms");
  f.AddLabel("Label7", " ms", &arp);
  f.AddLabel("lblPCSpkDurMinWaveCycles", "The waveform of a (low) note must complete:", &arp);
  auto& cycles = f.AddText(
      "txtPCSpkDurMinWaveCycles", "2", &arp,
      "Minimum waveform cycles: Another limit for how little time any one note may be played for. It only has an "
      "effect with notes low enough to actually take several milliseconds for their waveforms to cycle.\\nThe "
      "minimum duration of a note = 1000 / (NoteHz x ThisValue) ms.\\n\\nDefault: 2 cycles");
  f.AddLabel("lblPCSpkDurMinWaveCyclesStatic", " cycle(s)", &arp);
  f.AddLabel("lblPCSpkMinNoteStatic", "Lowest note allowed:", &frm);
  auto& note = f.AddCombo(
      "cbPCSpkMinNote", &frm,
      "Minimum note frequency: Notes with a frequency lower than this will be shifted up by an octave until they "
      "are not lower than this. Low notes can sound messy on the PC speaker, cause higher-frequency playing notes "
      "to become very short, and seriously slow down the cycling of notes.");
  f.AddLabel("lblPCSpkMinNote", "(Note 99)", &frm).SetTag("(Note %a)");
  f.AddLabel("lblPCSpkMinHz", "(999.9 Hz)", &frm).SetTag("(%a Hz)");
  f.AddLabel("lblPCSpkMinEnvStatic", "Cutoff volume:", &frm);
  auto& env = f.AddSlider(
      "sldPCSpkMinEnv", 0, 99, 65, &frm,
      "Minimum note volume: Only notes whose volume is louder than this will be played on the PC speaker. This "
      "lets the note only be audible when it is most important. Only has an effect if at least one checkbox below "
      "is ticked.");
  env.SetLargeChange(5);
  env.SetTickFrequency(10);
  f.AddLabel("lblPCSpkMinEnv", "99 %", &frm).SetTag("%a");
  f.AddLabel("lblPCSpkVolUse", "Take into consideration...", &frm);
  auto& instEnv = f.AddCheck(
      "chkPCSpkVolUseInstEnv", "&Decay of volume envelope", 1, &frm,
      "Allows a note to stop playing when its envelope has faded away enough. Avoids e.g. messy sound caused by "
      "piano notes that are being held for a long time. To avoid notes appearing to start too late, the attack "
      "period is ignored.\\n\\nDefault: Enabled");
  auto& chanExp = f.AddCheck(
      "chkPCSpkVolUseChanExp", "MIDI channel &expression", 0, &frm,
      "Prevents notes from playing if the MIDI channel's expression is too low. This allows e.g. gating effects to "
      "work on the PC speaker.\\n\\n\\n\\nDefault: Disabled");
  auto& chanVol = f.AddCheck(
      "chkPCSpkVolUseChanVol", "MIDI channel &volume", 0, &frm,
      "Prevents notes from playing if the MIDI channel's volume is too low. The idea is to avoid insignificant "
      "notes from cluttering up the PC speaker's sound. However, depending on the MIDI, it could end up "
      "completely silencing important channels.\\n\\nDefault: Disabled");

  OnTickSet(use, SetUsingPCSpk);
  full.Change = [] { DurationBoxChange("txtPCSpkDurFullCycle", 1, SetPCSpkDurFullCycle); };
  minMs.Change = [] { DurationBoxChange("txtPCSpkDurMinmS", 1, SetPCSpkDurMinmS); };
  cycles.Change = [] { DurationBoxChange("txtPCSpkDurMinWaveCycles", 0, SetPCSpkDurMinWaveCycles); };
  note.Click = [] { cbPCSpkMinNote_Click(); };
  OnSliderMoved(env, sldPCSpkMinEnv_Scroll);
  for (ctl::CheckBox* c : {&instEnv, &chanExp, &chanVol}) c->Click = [] { VolUseClick(); };
}
