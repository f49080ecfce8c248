#include "ui/main/StatsPaste.h"

#include <algorithm>
#include <cstdint>

#include "config/SettingsFile.h"
#include "core/DebugLog.h"
#include "core/KeySimulation.h"
#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "platform/controls/Controls.h"
#include "platform/qtview/ClipboardKeeper.h"
#include "platform/qtview/DesktopKeys.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/NumberStrings.h"

namespace {

constexpr int kStatsIntervalMs = 90;
constexpr int kBarWidth = 24;
constexpr uint32_t kAltLeft = 0xFFE9, kAltRight = 0xFFEA, kCtrlLeft = 0xFFE3, kCtrlRight = 0xFFE4;

// Voices below this level are silent.
constexpr float kSilentLevel = 0.003f;

int32_t BarLength(int32_t count, int32_t voices) {
  if (voices <= 0) return 0;
  return static_cast<int32_t>(static_cast<double>(count) / voices * kBarWidth);
}

void Bold(std::vector<StatsStep>& steps) { steps.push_back({true, {}}); }
void Paste(std::vector<StatsStep>& steps, std::string text) { steps.push_back({false, std::move(text)}); }
void BoldSeparator(std::vector<StatsStep>& steps) {
  Bold(steps);
  Paste(steps, "|");
  Bold(steps);
}

void SendCtrlKey(char letter) {
  DesktopKeyEvent(KeysymOfVirtualKey(VK_CONTROL), true);
  DesktopKeyEvent(KeysymOfVirtualKey(letter), true);
  DesktopKeyEvent(KeysymOfVirtualKey(letter), false);
  DesktopKeyEvent(KeysymOfVirtualKey(VK_CONTROL), false);
}

}  // namespace

std::vector<StatsStep> StatsLineSteps() {
  const MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  std::vector<StatsStep> steps;
  Bold(steps);
  Paste(steps, "Korvil");
  Bold(steps);
  Paste(steps, " r" + std::to_string(kProgramRevision));
  Paste(steps, " ");
  Bold(steps);
  Paste(steps, "-");
  Bold(steps);
  // The title shows the file's path with " / " between its folders: the whole of it is the name shown.
  Paste(steps, " [" + W.lblTitlebar.Caption() + "] ");
  BoldSeparator(steps);
  Paste(steps, " [" + W.lblPosSecs.Caption() + " / ");
  Paste(steps, W.lblPosPercent.Caption() + "] ");
  BoldSeparator(steps);

  int32_t held = 0, releasing = 0, drums = 0;
  const size_t voices = std::min(static_cast<size_t>(std::max(H.MaxOscIndex + 1, 0)), H.SC.Held.size());
  for (size_t v = 0; v < voices; v++) {
    if (H.SC.Held[v]) {
      held++;
    } else if (H.SC.Level[v] >= kSilentLevel) {
      if (H.SC.RetroPercNote[v] == 255)
        releasing++;
      else
        drums++;
    }
  }
  const int32_t h = BarLength(held, H.MaxNumOscs);
  const int32_t t = BarLength(releasing, H.MaxNumOscs);
  const int32_t p = BarLength(drums, H.MaxNumOscs);
  Paste(steps, " " + std::to_string(H.MaxNumOscs) + " SCs: [");
  Paste(steps, std::string(static_cast<size_t>(h), '#'));
  Paste(steps, std::string(static_cast<size_t>(t), 'R'));
  Paste(steps, std::string(static_cast<size_t>(std::max(0, kBarWidth - h - t - p)), '-'));
  Paste(steps, std::string(static_cast<size_t>(p), 'P'));
  Paste(steps, "] ");
  BoldSeparator(steps);

  int32_t reverb = 0, chorus = 0;
  for (const MIDIChanState& c : H.MIDIChan) {
    if (c.Reverb > 0) reverb++;
    if (c.Chorus > 0) chorus++;
  }
  Paste(steps, " [FX chans: " + ChanNumText(reverb) + "," + ChanNumText(chorus) + "]");
  return steps;
}

void PasteStatsPiece(const std::string& Text) {
  PutClipboardText(Text);
  NonLockingWait(30, nullptr, 0);
  SendCtrlKey('V');
  DesktopSync();
  NonLockingWait(30, nullptr, 0);
}

void ComposeStatsLine() {
  // the user still holds the keys: let them go, so that the pasted keys arrive without Alt and F11
  for (int32_t key : {VK_F11, VK_MENU, VK_CONTROL}) SimulateKey(key, true, true, true);
  RunPendingEvents();
  for (const StatsStep& step : StatsLineSteps()) {
    if (step.Bold)
      SendCtrlKey('B');
    else
      PasteStatsPiece(step.Text);
  }
}

ctl::Timer& StatsTimer() {
  static ctl::Timer* timer = [] {
    auto* t = new ctl::Timer();  // lives for the whole run
    t->SetEnabled(false);
    t->SetInterval(kStatsIntervalMs);
    t->OnTimer = [] { tmrStats_Timer(); };
    return t;
  }();
  return *timer;
}

void tmrStats_Timer() {
  MainForm& H = Hub();
  if (H.StatsPasteDone) {
    H.StatsPasteDone = false;
    StatsTimer().SetInterval(kStatsIntervalMs);
    return;
  }
  // either Alt and either Ctrl
  const bool alt = DesktopKeyDown(kAltLeft) || DesktopKeyDown(kAltRight);
  const bool ctrl = DesktopKeyDown(kCtrlLeft) || DesktopKeyDown(kCtrlRight);
  if (!alt || !ctrl || !DesktopKeyDown(KeysymOfVirtualKey(VK_F11))) return;
  H.StatsPasteDone = true;
  const ClipboardKeep kept = KeepClipboard();
  ComposeStatsLine();
  RestoreClipboard(kept);
}

void StartStatsPaste() {
  if (!DesktopKeysAvailable()) {
    LogText("Status paste (Ctrl+Alt+F11) is not available: it needs an X11 display.");
    return;
  }
  StatsTimer().SetEnabled(true);
}
