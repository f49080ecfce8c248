#include "support/ProcStat.h"

#include <fstream>
#include <sstream>

std::vector<std::string> ProcStatFields(const std::string& statPath) {
  std::ifstream in(statPath);
  std::string line;
  if (!std::getline(in, line)) return {};
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

std::string ProcStatPath(pid_t pid) { return "/proc/" + std::to_string(pid) + "/stat"; }
