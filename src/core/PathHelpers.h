#pragma once
// Path texts with "/" (no file system access), the program folder, and the message-pumping wait.
#include <cstdint>
#include <string>

// Text after the last "/"; "<ROOT>" when the path ends in "/"; the whole text without one.
std::string GetFileNameFromPath(const std::string& path);
// Text before the last "/" ("/" for a file in the root); the whole text without one.
std::string GetFolderFromPath(const std::string& path);
// Text before the last dot when that dot comes after the last "/".
std::string RemoveFileExtension(const std::string& path);
// Without its final "/", except the root "/" itself (and a drive-like "X:/").
std::string RemoveTrailingBackslash(const std::string& path);

// The path made absolute against the working folder and normalised ("." and ".." resolved as text);
// unchanged when that fails.
std::string AbsolutePath(const std::string& path);

// The path as it exists, each component matched case-insensitively where the exact spelling does
// not exist (names inside the program folder); the path unchanged when nothing matches.
std::string ResolveCaseInsensitivePath(const std::string& path);

// The folder that holds the running executable, without a final "/".
std::string GetProgramFolder();
// Tests point the program folder (debuglog.txt, data) at a folder of their own; empty restores it.
void SetProgramFolderForTests(const std::string& folder);

// Milliseconds of a 32-bit tick count that wraps like the system's.
uint32_t GetTickCount32();
// Tests shift the tick count to reach its wrap quickly.
void SetTickCountOffsetForTests(uint32_t offset);

inline constexpr int32_t WAIT_TIMEOUT_RESULT = 258;
inline constexpr int32_t WAIT_FAILED_RESULT = -1;
// Waits until one of the file descriptors is readable (result: its index), or the time-out runs out
// (258; -1 waits for ever), while the program's pending events keep running. Process exits are
// waited on through a pidfd. -1 when waiting fails.
int32_t NonLockingWait(int32_t timeoutMs, const int32_t* handles, int32_t handleCount);
