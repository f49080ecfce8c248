#pragma once
// Programs a render starts (the OGG encoder and cutter) played by scripts of the test's own, placed in a
// program folder's tools/ where the links to the real ones were (those links are removed, never written
// through). Each script writes its process id to NAME.pid in the program folder as it starts.
#include <sys/types.h>

#include <string>

#include "ProgramRun.h"

// Ignores the three signals, as a hung program may, and so does the program it waits on; takes no sound;
// writes the start of a file.
inline constexpr char kDeafEncoder[] =
    "trap '' TERM INT HUP\n"
    "while [ \"$1\" != \"-o\" ]; do shift; done\n"
    "printf 'OggS' >\"$2\"\n"
    "while :; do sleep 600; done\n";

// Puts a script with `body` in the place of tools/NAME.
void PlaceStandIn(const ProgramFolder& pf, const std::string& name, const std::string& body);
// The stand-in's process id once it has started, else 0.
pid_t StandInPid(const ProgramFolder& pf, const std::string& name);
// The stand-in's process group that the run left running fails the test, and goes. Nothing of it may be
// left, not even a process waiting to be reaped.
void ExpectGroupGone(const ProgramFolder& pf, const std::string& name);
// One note a second.
void WriteNoteASecondSong(const std::string& path, int seconds);
