#pragma once
// The wait for silence after playback, the close request and the ordered shutdown.
#include <vector>

namespace ctl {
class Timer;
}

// The silence wait (100 ms): started and stopped by SortTmrGui.
ctl::Timer& tmrSilence();
// The one-shot start of the shutdown (100 ms), started by the close request.
ctl::Timer& tmrShutdown();
void tmrSilence_Timer();
void tmrShutdown_Timer();

// Every voice below 0.003 and the final mix flat.
bool AreAllOscsSilent();
bool IsFinalMixFlat();
// Every third sample: flat when the largest and smallest differ by at most 2^-16.
bool IsWaveDataFlat(const std::vector<float>& samples);

// The main window's close request: logs, refuses the unload (Cancel), and (unless the program is still
// starting) sets ProgramIsEnding, disables the windows and starts tmrShutdown.
void Form_Unload(int& Cancel);

// The settings file written at the end of the run: only once it has been read (or found missing) at start.
// A window run the user closed is told with a box when they could not be written, since the log may be
// failing for the same reason; a run ended by a signal, and a run without a window, only log it.
void SaveSettingsAtShutdown();

// Before the process ends: the program's JACK clients are closed (a client left open holds its share of
// libjack's database, shared by every JACK program of the user, until its server ends), a JACK client's open
// or close still running is let finish (the process must not end inside one: see ClientOpenCloseGate), and
// none starts after it; logged when a client is left open or a call is not waited for.
void FinishJackClientOpensAndCloses();

// The shutdown: windows, hooks, settings, devices, timers, PC speaker, sound system; ends the process.
[[noreturn]] void DoShutdownStuff();
