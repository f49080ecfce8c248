#include "ui/main/FrameLoop.h"

#include <ctime>

#include "config/SoundSystemTab.h"
#include "core/DebugLog.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"
#include "platform/qtview/Gdi.h"
#include "platform/sound/Mixer.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"

namespace {

std::function<float()>& CPUUsageSource() {
  static std::function<float()> source;
  return source;
}

float MixerCPUTotal() {
  if (CPUUsageSource()) return CPUUsageSource()();
  float dsp = 0, stream = 0, update = 0, total = 0;
  mixer::SystemGetCPUUsage(Hub().FMODSystem, dsp, stream, update, total);  // a failed call leaves 0
  return total;
}

// The time of day as the position label shows it while MIDI input is open.
std::string ClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return std::string(text).substr(0, 8);
}

// A skin change that had to wait for the end of a frame.
void RunSkinLoadParkedDuringFrame() {
  MainForm& H = Hub();
  if (!H.SkinLoadQueued) return;
  H.SkinLoadQueued = false;
  LoadSkin(H.QueuedSkinName);
}

}  // namespace

void UpdateGUI() {
  MainForm& H = Hub();
  if (H.GUIRedrawInProgress) return;
  if (H.RunningInvisible) {
    H.LastGUIRedrawTime = H.LastUpdateTime;
    return;
  }
  H.GUIRedrawInProgress = true;
  DrawGUI();
  if (H.UsingSDISC) UpdateDebugSC();
  if (H.UsingSDIMM) DrawSDIQMessages();
  if (H.IsPlaying) {
    ShowPosCurrent();
  } else if (H.MIDIInIsOpen) {
    H.PosTimeText = ClockText();
    MainWindow().lblPosSecs.SetCaption(H.PosTimeText);
  }
  H.LastGUIRedrawTime = H.LastUpdateTime;
  if (H.SetMNOQueued) {
    LogText("UpdateGUI() - Executing queued SetMNO()");
    const SetMNORequest r = H.QueuedSetMNO;
    SetMNO(r.UsingNum, r.DriverID, r.DeviceID);
    H.SetMNOQueued = false;
  }
  if (H.UsingCPULow) CheckFMODCPU();
  H.GUIRedrawInProgress = false;
  RunSkinLoadParkedDuringFrame();
}

void CheckFMODCPU() {
  MainForm& H = Hub();
  if (MixerCPUTotal() < 100.0f) {
    H.CPULowCount = 0;
    return;
  }
  H.CPULowCount++;
  if (H.CPULowCount < 2) return;
  MainWindowModel& W = MainWindow();
  if (!W.picCPULow.Visible()) {
    W.picCPULow.SetVisible(true);
    LogText("WARNING: FMOD's thread is using 100% CPU!");
  }
  W.tmrCPULow.SetEnabled(false);
  W.tmrCPULow.SetInterval(8000);
  W.tmrCPULow.SetEnabled(true);
}

void tmrCPULow_Timer() { MainWindow().picCPULow.SetVisible(false); }

void RestartCPULowGrace() { Hub().CPULowCount = Hub().CPULowGraceFrames; }

namespace {
// A block of the background picture copied to the same place on the display.
void RestoreFromBack(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!Hub().GUIDrawingReady) return;
  MainWindowModel& W = MainWindow();
  gdi::BitBlt(gdi::PictureOf(W.picMain), x, y, w, h, gdi::PictureOf(W.picBack), x, y);
}
}  // namespace

void RestoreGUIAll() { RestoreFromBack(0, 0, 640, 480); }

void RestoreGUIChanLevel(uint8_t ch) {
  const GUIRect& r = Hub().GUIChanNameRect[ch & 15];
  const int32_t y = (ch & 15) < 8 ? 119 : 349;
  RestoreFromBack(r.Left, y, 23, 130);
}

void RestoreGUIChanName(uint8_t ch) {
  const GUIRect& r = Hub().GUIChanNameRect[ch & 15];
  RestoreFromBack(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top + 1);
}

void SetChanChangedFlags(MIDIChanChangedFlags& flags, bool value) {
  flags = value ? Hub().ChanFlagsAllTrue : Hub().ChanFlagsAllFalse;
}

void FillChanChangedFlags(MIDIChanChangedFlags& flags, bool value) {
  for (bool* f : {&flags.Enabled, &flags.ProgNum, &flags.Sustain, &flags.Vol, &flags.Expr, &flags.Aftertouch,
                  &flags.Pan, &flags.ModWheel, &flags.Bend, &flags.BendRange, &flags.Porta, &flags.Reverb,
                  &flags.Chorus, &flags.Cutoff, &flags.Resonance, &flags.Attack, &flags.Decay, &flags.Release,
                  &flags.VibDepth, &flags.VibRate, &flags.VibDelay})
    *f = value;
}

void MarkAllChanChanged(bool value) {
  for (MIDIChanState& c : Hub().MIDIChan) SetChanChangedFlags(c.Changed, value);
}

void MarkAllChanRedraw(bool value) {
  for (MIDIChanState& c : Hub().MIDIChan) SetChanChangedFlags(c.Redraw, value);
}

void SnapshotChanChanges(bool ClearAfter) {
  for (MIDIChanState& c : Hub().MIDIChan) {
    c.Redraw = c.Changed;
    if (ClearAfter) SetChanChangedFlags(c.Changed, false);
  }
}

void LoadSkinWhenIdle(const std::string& SkinName) {
  MainForm& H = Hub();
  if (H.GUIRedrawInProgress) {
    // pictures must not be replaced under a frame that is drawing into them
    H.QueuedSkinName = SkinName;
    H.SkinLoadQueued = true;
    return;
  }
  LoadSkin(SkinName);
}

void SetCPUUsageSourceForTests(std::function<float()> source) { CPUUsageSource() = std::move(source); }
