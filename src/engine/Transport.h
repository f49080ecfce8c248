#pragma once
// The transport: Play, Stop and Rewind, seeking by replaying the song silently up to a point, the
// position bar's click, and the position display (time, percent, bar).
#include <cstdint>
#include <string>

void cmdPlay_Click();
void cmdStop_Click();
void cmdRewind_Click();
// Ends playback; with StopNotes every note is stopped (and All Notes Off sent to MIDI out).
void StopPlayback(bool StopNotes);
// Replays the song up to and including an event index, or up to the clock when index is -1.
void SeekTo(int32_t index);
// While playing: rebuilds the MIDI state by replaying from the start up to the clock.
void AutoReplayAllSoFar();
// A click on the position bar; X in pixels from the bar's left edge.
void lblScrollBoundary_MouseDown(int Button, int Shift, float X, float Y);
void SetTransportEnabled(bool Enabled);

void ShowPosCurrent();
void ShowPosAtEvent(int32_t index);
void ShowPosEnd();
// Minutes (at least two digits), ":", seconds with two decimals: 83456 -> "01:23.46".
std::string FormatPosTime(int32_t ms);
