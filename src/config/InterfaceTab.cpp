// The "Interface" tab: frame rate, the channel sound display, drawing versus sound, warnings, what a new
// file resets, skin, language and the internal window.
#include "config/Languages.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "hub/MainForm.h"
#include "ui/main/InternalWindowMode.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"
#include "ui/main/FrameLoop.h"

void sldGUIFPS_Scroll() {
  SettingsForm& f = SF();
  const int v = f.Sld("sldGUIFPS").Value();
  if (v < 1) return;
  f.Lbl("lblGUIFPS").SetCaption(std::to_string(v * 10));
  SetTmrGUIInterval(100 / v);
}

namespace {

void cbGUIDebugTrans_Click() {
  SettingsForm& f = SF();
  if (!f.Enabled()) return;
  ShowDebugSCForm(false);
  ShowDebugMIDIMessagesForm(false);
  const int i = f.Cbo("cbGUIDebugTrans").ListIndex();
  if (i == 1) {
    ShowDebugSCForm(true);
    ClearSoundChannels();
  } else if (i == 2) {
    ShowDebugMIDIMessagesForm(true);
  }
  SetUsingSDI(i < 0 ? 0 : i, true);
}

void cbGUILang_Click() {
  SettingsForm& f = SF();
  const int i = f.Cbo("cbGUILang").ListIndex();
  if (Hub().ProgramIsStarting && i <= 0) return;
  if (i < 0) return;
  LoadLangStart(cbGUILangFolderGet(static_cast<int16_t>(i)), true);
}

}  // namespace

void BuildInterfaceTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmGUI", "Graphical user interface");
  f.AddLabel("lblGUIRefreshRate", "Display &refresh rate:", &frm);
  auto& fps = f.AddSlider("sldGUIFPS", 1, 6, 1, &frm,
                          "Higher speeds require more CPU time but don't improve the sound in any way. This is "
                          "merely a limit - to improve the sound, the display may be updated more slowly even if "
                          "the CPU is not maxed out.");
  fps.SetLargeChange(2);
  f.AddLabel("lblGUIFPS", "00", &frm).SetTag("%a");
  f.AddLabel("lblGUIFPSStatic", "  FPS", &frm);
  auto& vol = f.AddFrame("frmGUIVol", "MIDI channel sound display", &frm);
  auto& bars = f.AddFrame("frmGUIVolBars", "", &vol);
  auto& wave = f.AddOption(
      "optGUIVolWaveform", "Wa&veform", false, &bars,
      "Waveform: A vertical waveform is drawn in place of a note volume bar. This waveform represents the sound of "
      "all notes playing on that one MIDI channel (before it has been sent to the chorus/reverb effects).\\nNOTE: "
      "This can use considerably more CPU time and can worsen sound quality as a result.");
  auto& zc = f.AddCheck(
      "chkGUIVolWaveformZC", "Attempt to sta&bilise", 0, &bars,
      "Attempts to stop regular waveforms from jumping about vertically by using basic pitch detection (based on "
      "the pattern of how the waveform crosses the centre position). Uses a little extra CPU time and has no effect "
      "on complicated sounds (e.g. noise, or several notes playing at once).");
  zc.SetEnabled(false);
  auto& single = f.AddOption(
      "optGUIVolBarsSingle", "Sin&gle volume bar", false, &bars,
      "Single note volume bar: The volumes of all notes playing on a single MIDI channel are added together and "
      "the total volume is shown as one volume bar. Uses the least CPU time.");
  auto& multi = f.AddOption(
      "optGUIVolBarsMultiple", "M&ultiple volume bars", true, &bars,
      "Multiple note volume bars: For each MIDI channel, a volume bar for each playing note is drawn. As more "
      "notes play, more bars are squeezed into the space where one bar would otherwise be drawn. Uses more CPU "
      "time than 'Single volume bar'.");
  f.AddLabel("lblGUIVolWaveform", "(one per MIDI channel)", &bars);
  f.AddLabel("lblGUIVolBarsSingle", "(one per MIDI channel)", &bars);
  f.AddLabel("lblGUIVolBarsMultiple", "(one per note)", &bars);
  auto& noDo = f.AddCheck(
      "chkNoDoEventsInDI", "Prefer high &FPS over smooth sound", 0, &frm,
      "Prevents sound system from updating mid-draw of the interface. This means that the display refresh rate "
      "should remain higher, at the expense of smoother sound (kicks may disappear, etc). Fixes any glitches with "
      "drop-down menus on this config window.\\nWARNING: May stop responding on single-core CPUs!");
  auto& cpu = f.AddCheck(
      "chkGUICPULow", "Show w&arning if CPU usage too high", 1, &frm,
      "If CPU usage by the sound thread reaches 100%, sound is extremely likely to stutter. In this case, a "
      "warning can be shown at the top-right of the main window (it will disappear after 10 seconds).");
  auto& lcd = f.AddCheck(
      "chkGUISCLCD", "Emulate Sound Canvas &LCD", 1, &frm,
      "MIDIs can contain Roland GS SysEx messages to control the Sound Canvas's LCD. Text can be shown at the top, "
      "and graphics can be shown below (FrameDraw). Korvil is able to display this text (scrolling if there are "
      "more than 14 characters, like the Sound Canvas) and graphics. They will appear at the top-right of the main "
      "window.");
  f.AddLabel("lblGUIMIDIChanAuto", "When a new MIDI file is loaded...", &frm);
  auto& unmute = f.AddCheck(
      "chkGUIMIDIChanAutoUnmute", "Unmu&te all MIDI channels", 1, &frm,
      "If you have muted MIDI channels by clicking their red note volume bar on the main window, this option will "
      "automatically undo that when you load a new MIDI file, making all channels audible again.");
  auto& moDisable = f.AddCheck(
      "chkGUIMIDIChanAutoMODisable", "&Disable all overrides", 1, &frm,
      "You can lock and override volume, expression or instrument for a MIDI channel by left-clicking it on the "
      "main window, turning it green. If this is ticked, the overrides will automatically be disabled when you "
      "load a new MIDI file. This avoids having to right-click every overridden control to unlock it.");
  f.AddCheck("chkGUIAutoPlay", "Start pla&ying immediately", 1, &frm,
             "Start playing the newly-chosen MIDI file as soon as it has finished being loading.");
  f.AddLabel("lblGUISkin", "S&kin:", &frm);
  auto& skin = f.AddCombo(
      "cbGUISkin", &frm,
      "Skins affect the appearance of the main window. Currently, the title bar, background, playback position bar "
      "and config window icons can be customised by a skin. Skins are stored in '/image/skin'. To edit or create "
      "one, please copy the 'Default' skin folder and then modify the images inside it. The skin's name is the "
      "folder name.");
  f.AddLabel("lblGUILang", "Languag&e:", &frm);
  auto& lang = f.AddCombo(
      "cbGUILang", &frm,
      "Languages affect all text on this configuration window, message boxes, menus, and a couple of other places. "
      "Languages are stored in the 'lang' folder. To make a new language, please read 'instructions.txt' in the "
      "'lang' folder for full information.");
  f.AddLabel("lblGUIDebug", "Internal info to sho&w:", &frm);
  auto& debug = f.AddCombo(
      "cbGUIDebugTrans", &frm,
      "This info will be shown in a separate 'Internal' window.\\n\\nNOTE: This uses a lot of CPU time and will "
      "almost certainly worsen the sound (and can disturb the instrument menus). 'None' is best for the sound; the "
      "windows are there for the curious.");
  for (const char* e : {"None", "Sound + MIDI Channels", "MIDI Messages"}) debug.AddItem(e);

  OnSliderMoved(fps, sldGUIFPS_Scroll);
  wave.Click = [&zc] {
    SetGUIWaveformGroup(true);
    zc.SetEnabled(true);
  };
  single.Click = [&zc] {
    SetGUIWaveformGroup(false);
    SetGUIMultiVolBar(false);
    zc.SetEnabled(false);
  };
  multi.Click = [&zc] {
    SetGUIWaveformGroup(false);
    SetGUIMultiVolBar(true);
    zc.SetEnabled(false);
  };
  OnTickSet(zc, SetGUIWaveformZC);
  noDo.Click = [&noDo] { SetUsingDoEventsInDI(noDo.Value() == ctl::vbUnchecked); };
  OnTickSet(cpu, SetUsingCPULow);
  OnTickSet(lcd, SetUsingSCLCD);
  OnTickSet(unmute, SetGUIMIDIChanAutoUnmute);
  OnTickSet(moDisable, SetGUIMIDIChanAutoMODisable);
  debug.Click = [] { cbGUIDebugTrans_Click(); };
  skin.Click = [&skin] { LoadSkinWhenIdle(skin.Text()); };
  lang.Click = [] { cbGUILang_Click(); };
}
