#pragma once
// Ctrl+Alt+F11, held anywhere on the desktop, types a one-line playback status into the focused
// window: each piece through the clipboard and Ctrl+V, bold toggled with Ctrl+B. The user's clipboard
// is given back whole afterwards.
#include <string>
#include <vector>

namespace ctl {
class Timer;
}

// One step of the status line: a Ctrl+B (Bold) or a piece pasted (Text, possibly empty).
struct StatsStep {
  bool Bold = false;
  std::string Text;
};

// The steps of the line for the program's state now.
std::vector<StatsStep> StatsLineSteps();

// The polling timer (90 ms) and its tick.
ctl::Timer& StatsTimer();
void tmrStats_Timer();
// At start-up: the timer runs where the desktop's keys can be read; elsewhere one log line says the
// status paste is not available.
void StartStatsPaste();

void ComposeStatsLine();
void PasteStatsPiece(const std::string& Text);
