#pragma once
// What a command line asks for: open the named file, apply the options in order, report the words that
// could not be used, then render, play, or end an invisible run that has nothing to play.
#include <cstdint>
#include <string>

void CommandLineProcess(const std::string& StrCommand);

// Starts playback at the first note-on at or after the start index, with the clock set so that note is
// due at once. An empty song, or a start index at or past the end, starts nothing.
void PlayFromFirstNote(int32_t& startIndex);
