#include "engine/Transport.h"

#include <cmath>
#include <cstdio>

#include "core/DebugLog.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/ChannelState.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/MidiText.h"
#include "engine/NoteStartStop.h"
#include "engine/Sequencer.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/MidiOut.h"
#include "platform/sound/Mixer.h"
#include "ui/main/InternalWindowMode.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/PosBar.h"

namespace {
bool MainWindowShown() { return MainWindow().Visible(); }
}  // namespace

void cmdPlay_Click() {
  MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  LogText("Starting playback...");
  // without a song there is nothing to start from (the transport is disabled then anyway)
  if (H.EventCount < 1) return;
  // the reset is made as one during playback
  H.IsPlaying = true;
  ResetMIDIArrays();
  H.IsPlaying = false;
  if (H.EventIndex >= H.EventCount || H.EventIndex < 0) H.EventIndex = 0;
  const int32_t start = H.EventIndex;
  const int64_t now = SongTimeSecs();
  const int64_t startMs = int64_t(H.EventTimeMs[size_t(start)]) * 10000;
  H.PlayStartMs = now * 1000 - startMs;
  H.PlayPosMs = startMs;
  H.EventIndex = 0;
  H.IsPlaying = true;
  W.cmdPlay.SetEnabled(false);
  W.cmdStop.SetEnabled(true);
  if (!H.RunningInvisible) W.cmdStop.SetFocus();
  ShowPosCurrent();
  if (start > 0) {
    // starting later in the song: replay silently up to there, so every controller is as it would be
    SeekTo(start);
    RestartCPULowGrace();
  }
  SortTmrGui(false);
}

void cmdStop_Click() {
  MainForm& H = Hub();
  LogIndentInc("'Stop' clicked - START");
  StopPlayback(true);
  if (MainWindowShown()) MainWindow().cmdPlay.SetFocus();
  if (H.WriteWAVInProgress) {
    H.RenderStopClicked = true;
    MainWindow().SetEnabled(false);
  }
  LogIndentDec("'Stop' clicked - END");
}

void StopPlayback(bool StopNotes) {
  MainForm& H = Hub();
  if (StopNotes) {
    MIDINoteStopAll(true);
    if (H.UsingMIDIOutFile) MIDIOutAllNotesOff();
  }
  H.IsPlaying = false;
  MainWindow().cmdPlay.SetEnabled(true);
  MainWindow().cmdStop.SetEnabled(false);
  // released notes finish before the silence wait stops the timers
  if (!H.WriteWAVInProgress) SortTmrGui(true);
}

void cmdRewind_Click() {
  MainForm& H = Hub();
  LogText("Rewinding playback...");
  const bool wasPlaying = H.IsPlaying;
  if (wasPlaying) cmdStop_Click();
  H.EventIndex = 0;
  ShowPosCurrent();
  if (wasPlaying) {
    cmdPlay_Click();
    if (MainWindowShown()) MainWindow().cmdRewind.SetFocus();
  }
}

void SeekTo(int32_t index) {
  MainForm& H = Hub();
  H.Seeking = true;
  SetInfoText("Seeking...", true, false, H.UsingDoEvents, false);
  MIDIOutAllNotesOff();
  // no message texts are built during the replay
  const int32_t sdi = H.UsingSDI;
  SetUsingSDI(0, false);
  mixer::SystemLockDSP(H.FMODSystem);
  if (index == -1) {
    PlayDueEvents();
  } else {
    PlayEventsUpTo(index);
  }
  // what the replay started has had its attack by the time playback goes on
  UpdateSCEnvAll(350);
  ShowPosAtEvent(H.EventIndex);
  mixer::SystemUnlockDSP(H.FMODSystem);
  SetUsingSDI(sdi, false);
  SetInfoText("", false, false, H.UsingDoEvents, true);
  H.Seeking = false;
}

void AutoReplayAllSoFar() {
  MainForm& H = Hub();
  if (!H.IsPlaying) return;
  ResetMIDIArrays();
  H.EventIndex = 0;
  SeekTo(-1);
}

void lblScrollBoundary_MouseDown(int Button, int Shift, float X, float Y) {
  MainForm& H = Hub();
  if (H.EventCount < 1 || Button != 1) return;
  // a click can land on the bar's very edge: keep it on the bar
  double px = std::nearbyint(double(X));
  if (!(px >= 0)) px = 0;
  if (px > H.PosBarWidth) px = H.PosBarWidth;
  const int32_t pixel = int32_t(px);
  const int32_t t = H.PosBarWidth > 0
                        ? int32_t(std::nearbyint(double(pixel) / H.PosBarWidth * double(H.DurationMs)))
                        : 0;
  LogText("MouseDown on ScrollBoundary at (X = " + std::to_string(pixel) + ") - Skipped to " +
          FormatFixed(t / 1000.0, 2) + " seconds");
  if (H.SeekTable.size() < size_t(H.PosBarWidth) + 1) H.SeekTable.resize(size_t(H.PosBarWidth) + 1, 0);
  const int32_t target = H.SeekTable[size_t(pixel)];
  if (H.EventIndex >= target) {
    LogText(" (backwards; from start, manual index: " + std::to_string(target) + ")", true);
    const bool wasPlaying = H.IsPlaying;
    if (wasPlaying) StopPlayback(true);
    H.EventIndex = target;
    ShowPosCurrent();
    // Play replays from the start of the song up to the target
    if (wasPlaying) cmdPlay_Click();
  } else if (H.IsPlaying) {
    const int64_t now = SongTimeSecs();
    H.PlayStartMs = now * 1000 - int64_t(t) * 10000;
    H.PlayPosMs = now * 1000 - H.PlayStartMs;
    LogText(" (forwards, automatic index)", true);
    SeekTo(-1);
  } else {
    // the skipped events are replayed by the next Play, from the start
    H.EventIndex = target;
    LogText(" (forwards but stopped, manual index: " + std::to_string(target) + ")", true);
    ShowPosCurrent();
  }
}

void SetTransportEnabled(bool Enabled) {
  MainWindowModel& W = MainWindow();
  W.cmdRewind.SetEnabled(Enabled);
  W.lblScrollBoundary.SetEnabled(Enabled);
  W.cmdPlay.SetEnabled(Enabled && !Hub().IsPlaying);
  W.cmdStop.SetEnabled(Enabled && Hub().IsPlaying);
}

void ShowPosCurrent() {
  const int32_t i = Hub().EventIndex;
  // the last event dispatched
  ShowPosAtEvent(i == 0 ? 0 : i - 1);
}

void ShowPosAtEvent(int32_t index) {
  MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  if (H.EventCount < 1) {
    // no song (a failed open keeps DurationMs, but no events to show)
    H.PosTimeText = "00:00.00";
    W.lblPosSecs.SetCaption(H.PosTimeText);
    W.lblPosPercent.SetCaption("0.00%");
    H.PosBarPixel = 0;
    DrawPosBar();
    return;
  }
  if (index > H.EventCount - 1) index = H.EventCount - 1;
  if (index < 0) index = 0;
  // the share of events, not of time; a song of one event is all played at its only event
  const double percent = H.EventCount > 1 ? double(index) / double(H.EventCount - 1) * 100.0 : 100.0;
  W.lblPosPercent.SetCaption(FormatFixed(percent, 2) + "%");
  const int32_t time = H.EventTimeMs[size_t(index)];
  H.PosTimeText = FormatPosTime(time);
  W.lblPosSecs.SetCaption(H.PosTimeText);
  if (H.DurationMs <= 0) {
    H.PosBarPixel = 0;
  } else {
    H.PosBarPixel = int32_t(std::nearbyint(double(time) / double(H.DurationMs) * double(H.PosBarWidth)));
  }
  DrawPosBar();
}

void ShowPosEnd() {
  MainForm& H = Hub();
  if (H.EventCount > 0) {
    ShowPosAtEvent(H.EventCount - 1);
  } else {
    H.PosTimeText = "00:00.00";
    MainWindow().lblPosSecs.SetCaption(H.PosTimeText);
    MainWindow().lblPosPercent.SetCaption("0.00%");
  }
}

std::string FormatPosTime(int32_t ms) {
  int64_t v = ms;
  std::string sign;
  if (v < 0) {
    sign = "-";
    v = -v;
  }
  // round to hundredths first, so 59 999 ms reads 01:00.00 and never 00:60.00
  const int64_t hundredths = (v + 5) / 10;
  const int64_t minutes = hundredths / 6000;
  const int64_t rest = hundredths % 6000;
  char secs[16];
  std::snprintf(secs, sizeof secs, "%02lld.%02lld", static_cast<long long>(rest / 100),
                static_cast<long long>(rest % 100));
  return sign + PadString(std::to_string(minutes), "0", 2, false) + ":" + secs;
}
