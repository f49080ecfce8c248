#pragma once
// Outside programs that tests run to their end (jack_rec, jack_lsp, db5.3_stat, oggdec...): each is waited for
// up to a time that only a hang reaches, however busy the machine. One that hangs is ended (asked first, then
// killed) and reaped, and fails the test, named.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Only a tool that hangs takes this long.
inline constexpr std::chrono::milliseconds kToolHangsAfter = std::chrono::minutes(3);

// Starts a program (args[0] is its path) with its standard output and error discarded; its pid, or -1.
// The program gets SIGTERM when the calling thread ends (the test process crashing or being killed
// included), so call it from the thread that lives as long as the program should (the test's own).
pid_t SpawnQuietly(std::vector<std::string> args);

struct ToolEnd {
  int status = -1;     // the exit status, 128 + the signal that ended it, or -1 (not started, or hung)
  bool hung = false;   // still running at the deadline: it was ended
  std::string output;  // its standard output and error, when kept
};
enum class ToolOutput { Discarded, Kept };
enum class ToolHang { FailsTheTest, IsTheAnswer };

// Runs a program (args[0] is its path) to its end, waiting up to `deadline`. A hang fails the test, naming
// the tool, unless the caller takes a hang for its answer.
ToolEnd RunTool(std::vector<std::string> args, ToolOutput output = ToolOutput::Discarded,
                ToolHang hang = ToolHang::FailsTheTest, std::chrono::milliseconds deadline = kToolHangsAfter);

// The exit status of a program run quietly to its end (128 + a signal that ended it), or -1.
int RunQuietly(std::vector<std::string> args);
// The same for a shell command line, whose own redirections hold.
int RunShellQuietly(const std::string& command);

// Waits up to `deadline` for the end of `pid`, a child started to run `tool`; a hang is ended and reaped,
// and fails the test, naming the tool. The exit status as above, or -1.
int WaitForTool(pid_t pid, const std::string& tool, std::chrono::milliseconds deadline = kToolHangsAfter);
