#pragma once
// Child processes through posix_spawn: always an argument vector, never a shell. The program's ends of
// the pipes are close-on-exec, so a child inherits only its own ends (and nothing else of ours). A child
// starts with every signal at its default, but for those the run was started with ignored (SignalsAtStart).
#include <sys/types.h>

#include <string>
#include <vector>

namespace proc {

// What a child's standard stream is connected to.
enum class Stream { Null, Pipe, Inherit };

struct SpawnOptions {
  Stream in = Stream::Null;
  Stream out = Stream::Null;
  Stream err = Stream::Null;
  bool newProcessGroup = false;  // the child leads a group of its own (signals reach its children too)
};

// A started child: its id and the program's ends of the pipes asked for (-1 where none).
struct Child {
  pid_t pid = 0;
  int inFd = -1;   // write end of the child's standard input
  int outFd = -1;  // read end of its standard output
  int errFd = -1;  // read end of its standard error
};

// Starts argv[0] (a path, or a name looked up on PATH) with argv. Returns 0 on success, else the errno
// of the failure (the program missing or not executable included); nothing is left open on failure.
int Spawn(const std::vector<std::string>& argv, const SpawnOptions& options, Child& child);

// Waits for the child's end: timeoutMs < 0 waits without limit. True when it ended (exitCode set:
// the exit status, or 128 + signal number for a child ended by a signal); False after the time-out.
bool Wait(pid_t pid, int timeoutMs, int& exitCode);

// True while the child has not ended (and has not been reaped).
bool IsRunning(pid_t pid);

// Sends a signal to the child, or to its process group when it leads one.
bool Signal(pid_t pid, int sig, bool toGroup);

// Closes a descriptor when it is open and sets it to -1.
void CloseFd(int& fd);

// Writes all of the bytes, retrying short writes and interruptions. Returns the bytes written; fewer
// than asked means the reader has gone (EPIPE) or another error (errnoOut set).
size_t WriteAll(int fd, const void* data, size_t size, int* errnoOut = nullptr);

// Bytes waiting in a pipe (0 when none or on error); atEnd is set when the writer has closed its end
// and nothing is left to read, or the descriptor is unusable.
size_t Available(int fd, bool& atEnd);

// The full path of a program: programFolder/tools/name when that is executable, else the first
// executable name on PATH; empty when neither exists.
std::string FindTool(const std::string& programFolder, const std::string& name);

}  // namespace proc
