#pragma once
// Child processes of the program: cExec (a child with pipes on its three standard streams),
// RunAndWait (start and optionally wait) and ShellOpen (open a file with its usual program).
// Programs are started with an argument vector; no shell ever reads a command line.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Process.h"

// The parameters text split into arguments: blanks separate, double quotes group (and are dropped).
std::vector<std::string> SplitParameters(const std::string& params);

class cExec {
 public:
  cExec() = default;
  cExec(const cExec&) = delete;
  cExec& operator=(const cExec&) = delete;
  ~cExec();

  // Starts sFile with the arguments of sParams; True when a child is held afterwards. The window
  // switches have no meaning here.
  bool Run(const std::string& sFile, const std::string& sParams, bool bStartHidden = true,
           bool bStartMimized = false);
  // Starts the program of argv[0] with argv.
  bool RunArgs(const std::vector<std::string>& argv);

  bool AtEndOfError();
  std::string ReadError(int32_t lSize);
  std::string ReadLineError(const std::string& sTerminator = "");
  std::string ReadAllError();
  std::string ReadPendingError();
  bool AtEndOfOutput();
  std::string ReadOutput(int32_t lSize);
  std::string ReadLineOutput();
  std::string ReadAllOutput();
  std::string ReadPendingOutput();
  bool WriteInput(const std::string& sValue);
  // Waits for the child's end and returns its exit code (0 when no child is held; -1 when the program
  // began to end meanwhile: the child runs on by itself).
  int32_t GetExitCode();
  // Ends the child, only while both of its output streams are still open.
  bool KillProcess();

 private:
  void CloseAll();
  static bool AtEnd(int& fd);
  static std::string Read(int& fd, int32_t size);
  static std::string ReadLine(int& fd, const std::string& terminator);
  static std::string ReadPending(int& fd);

  proc::Child child_;
};

// Starts the program with its arguments and, with wait, waits for its end (timeoutMs -1: without
// limit), letting pending events run meanwhile when asked. The child's standard streams go nowhere.
// The wait ends early once the program is ending (a signal, see proc::EndWaitsEarlyWhen). Returns the exit
// code when it was waited for to its end, else -1 (also when it could not start); a program no longer
// waited for runs on and is reaped when it ends.
int32_t RunAndWait(const std::string& file, const std::vector<std::string>& parameters, int32_t showStyle,
                   bool wait, bool letMessagesRun, int32_t timeoutMs, bool closeThreadHandle);

// Opens the file with the desktop's program for it (xdg-open); the outcome is not looked at.
void ShellOpen(const std::string& file);
