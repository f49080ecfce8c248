#pragma once
// A whole-program run in the background: started at once, signalled and waited for later, so that two
// instances can meet. Its standard output and error go to files in the program folder.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "ProgramRun.h"

class BackgroundRun {
 public:
  // Runs exe (a path) with the arguments in folder cwd (the program folder when empty), with the
  // program folder's private runtime folder and the extra environment entries. Standard input is
  // stdinFd when given (a pipe the test holds open), else empty.
  BackgroundRun(const ProgramFolder& pf, const std::string& exe, const std::vector<std::string>& args,
                const std::string& cwd = "", const std::vector<std::string>& extraEnv = {}, int stdinFd = -1);
  ~BackgroundRun();  // a run still going is killed
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int number) const;
  // The exit status (128 + signal for a run ended by a signal), or -1 when it has not ended in time.
  int Wait(int timeoutMs);
  std::string Err() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string errPath_;
};

// Polls until the condition holds or the time runs out; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
