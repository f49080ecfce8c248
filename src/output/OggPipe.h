#pragma once
// The OGG encoder pipe: oggenc started with raw 16-bit stereo samples on its standard input, fed
// block by block while a song renders.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An encoder that takes no sound for this long has stopped (it is stopped itself, or hung on its output):
// a healthy one takes each block at once, however busy the machine.
inline constexpr int32_t kEncoderTakesNothingSeconds = 30;

// Once its input has ended, an encoder finishes its file by itself; on a folder slow to close a file (a network
// share writes a file's unwritten part then) that may take a while. It gets this long, and a second more for
// each megabyte of its file: only an encoder that hangs takes longer.
inline constexpr int32_t kEncoderFinishesSeconds = 30;
inline constexpr int32_t kEncoderFinishSecondsPerMegabyte = 1;

// What keeps the program waiting on the encoder.
enum class OGGPipeWait {
  Write,   // a write waits for room in the encoder's input
  Finish,  // the end waits for the encoder to finish its file
};
// Called about every 50 ms while a wait lasts, with how long the encoder has taken nothing (a write) or how
// long the wait has lasted (the end). The render runs the window's events there. False ends the wait as the
// program's end does (see OGGPipeFinish).
using OGGPipeWaitHook = std::function<bool(OGGPipeWait wait, int64_t waitedMs)>;
void OGGPipeWhileWaiting(OGGPipeWaitHook hook);

// Starts the encoder (argv[0] is its path) in a process group of its own. True when that fails; nothing is
// left open then.
bool OGGPipeOpen(const std::vector<std::string>& argv, bool Hidden);
// Writes all bytes to the encoder (waits while it is busy); returns the bytes written. It returns short
// when the encoder has gone (OGGPipeBroken turns True), when it has taken nothing for
// kEncoderTakesNothingSeconds (OGGPipeStalled turns True), and when it would wait while the program is
// ending (proc::EndWaitsEarlyWhen).
int32_t OGGPipeWrite(const uint8_t* data, size_t size);
int32_t OGGPipeWrite(const std::vector<uint8_t>& data);
// The encoder has stopped taking data (it ended or failed).
bool OGGPipeBroken();
// The encoder took nothing for kEncoderTakesNothingSeconds: nothing more is written to it.
bool OGGPipeStalled();
// The bytes the encoder has taken since it started.
int64_t OGGPipeBytesTaken();
// The lines of the encoder's standard error that report a failure, in order (a few at most); its
// progress lines are read and dropped as it writes them, so that it never waits on a full pipe.
std::vector<std::string> OGGPipeErrorLines();
// The line holds the system's own wording of an error ("No space left on device").
bool NamesSystemError(const std::string& line);
// Ends the input (the encoder sees end of file and finishes) and waits up to limitMs for its end; once the
// program is ending (proc::EndWaitsEarlyWhen, or the wait hook says so) graceMs from then at most. Only then
// is it stopped by a signal (and by force half a second later), with whatever it started. Every handle is
// closed once. Returns the encoder's exit code, or -1 when it had to be stopped or none was running.
int32_t OGGPipeFinish(int32_t limitMs, int32_t graceMs);
// OGGPipeFinish with ms for both: the encoder gets ms, whatever happens meanwhile.
int32_t OGGPipeClose(int32_t ms);
