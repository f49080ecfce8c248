#pragma once
// Whole-program runs: each test gets a program folder of its own (the executable and the data hard-linked
// or copied into a temporary folder), runs the real executable there and reads what it left behind.
#include <cstdint>
#include <string>
#include <vector>

struct RunResult {
  int exitCode = -1;
  bool timedOut = false;
  std::string out;  // standard output
  std::string err;  // standard error
};

class ProgramFolder {
 public:
  // exe: the built executable to run (korvil or korvil-unopt).
  explicit ProgramFolder(const std::string& exe);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The runtime folder ($XDG_RUNTIME_DIR) of the runs: private to this program folder.
  std::string RuntimeDir() const { return dir_ + "/.runtime"; }
  // Runs the program with the arguments, from the program folder as working directory.
  RunResult Run(const std::vector<std::string>& args, int timeoutMs = 120000,
                const std::vector<std::string>& extraEnv = {}) const;
  std::string Log() const;
  std::string LastLogLine() const;

 private:
  std::string dir_;
  std::string exe_;
};

// The names of the two executables, for tests that run both.
std::vector<std::string> BothExecutables();
std::string ExeLabel(const std::string& exe);

// How often `part` appears in `text` (a log, say), counted without overlaps; and whether it does at all.
int Count(const std::string& text, const std::string& part);
bool Has(const std::string& text, const std::string& part);

// The line a run logs last, at its very end (whatever ended it).
inline constexpr char kLastLogLine[] = "KILLING PROCESS - This should be the last line in the log!";

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
std::vector<std::string> ListDir(const std::string& dir);

// A short song: a program change and one note per entry (start ms, length ms, note), 120 bpm,
// 480 ticks per quarter note (1 tick = 1.0417 ms; times are rounded to ticks).
struct SongNote {
  int startMs;
  int lengthMs;
  int note;
  int channel = 0;
  int velocity = 100;
};
void WriteSong(const std::string& path, const std::vector<SongNote>& notes, int program = 0);

// A WAV file as written by the renderer.
struct WavData {
  bool valid = false;
  uint32_t riffSize = 0;
  uint32_t dataSize = 0;
  std::vector<int16_t> left, right;
};
WavData ReadWav(const std::string& path);
// Frequency of the strongest period of a mono stretch (autocorrelation, refined), in Hz.
double MeasureFrequency(const std::vector<int16_t>& samples, size_t from, size_t count);
