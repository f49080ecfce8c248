#pragma once
// Power events: a suspend stops playback (not while rendering to a file); the first resume or clock
// change after it plays on from where it stopped if it was playing.

// The handlers of the system-information events, on the window thread.
void OSysInfo_PowerSuspend();
void OSysInfo_PowerResume();
void OSysInfo_TimeChanged();
// Shared by the two resume events.
void ResumeAfterPowerEvent();

// Starts the delivery (logind on the system bus, clock changes); a bus that cannot be reached is
// logged once and the program goes on without it.
void StartPowerEvents();
