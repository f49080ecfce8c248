#pragma once
// The start-up sequence: every preparation step in its fixed order, ending with the command line's work.
#include <string>

// Runs the start-up once, with the raw command line (the words after the program's name). May end the
// process (hand-off, missing English folder, a console or invisible run without a file, rendering).
void LoadFromSub(const std::string& rawCommandLine);

// The two MIDI message queues, made once and kept until the process ends.
void CreateMIDIRingBuffers();
// AboutText and VersionText of the hub.
void SetUpAboutText();
// "v" & major & "." & minor & "." & revision of this build.
std::string ProgramVersionText();
// The start-up's sound system on the first listed driver. A render-only run whose device fails goes on
// with the no-sound driver (the render needs no device). On failure the user is told and Open stays
// disabled; true then. A start that a signal cut short is no failure: nothing is told.
bool StartSoundSystem();
// The start's MIDI device lists (window runs) and its sound system; false when a signal has asked the run
// to end before or while they were made (the rest of the start is then left out).
bool StartDevicesUnlessEnding();
