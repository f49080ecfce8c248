#pragma once
// The frame loop of the main window: the "g" tick, the CPU warning, the change-flag snapshot and the
// block copies that restore areas of the display from its background picture.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/SynthState.h"

// The "g" tick: one frame of the display and the internal windows, the position text, a parked
// re-creation of the sound system, then the CPU check. Returns at once while a frame is being drawn.
void UpdateGUI();
// One CPU-load check (UpdateGUI only).
void CheckFMODCPU();
void tmrCPULow_Timer();

// Block copies from the background picture to the display.
void RestoreGUIAll();
void RestoreGUIChanLevel(uint8_t ch);
void RestoreGUIChanName(uint8_t ch);

// Change flags: whole-record copies of the two templates.
void SetChanChangedFlags(MIDIChanChangedFlags& flags, bool value);
void FillChanChangedFlags(MIDIChanChangedFlags& flags, bool value);
void MarkAllChanChanged(bool value);
void MarkAllChanRedraw(bool value);
void SnapshotChanChanges(bool ClearAfter);

// CPULowCount = CPULowGraceFrames: the warning starts counting afresh after a playback start.
void RestartCPULowGrace();

// A skin change: at once, or right after the frame when one is being drawn.
void LoadSkinWhenIdle(const std::string& SkinName);

// The mixer's total CPU use in per cent (tests put a figure of their own in its place; nullptr restores
// the mixer's).
void SetCPUUsageSourceForTests(std::function<float()> source);
