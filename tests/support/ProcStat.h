#pragma once
// Reading a process's or a thread's line in /proc (".../stat").
#include <string>
#include <sys/types.h>
#include <vector>

// The fields of a stat line that follow the command name, the state first ("S", "T", "Z"...): the name may
// hold blanks and parentheses, so the fields start after its last ')'. Field n of proc(5) is element n - 3.
// Empty when the line cannot be read (the process or thread is gone).
std::vector<std::string> ProcStatFields(const std::string& statPath);

// The stat line of process `pid`.
std::string ProcStatPath(pid_t pid);
