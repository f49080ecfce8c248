// Instrument-file reader: random key lines for default.txt, a program's file, a "load" target and
// a percussion map. Every record that comes out passes the checks; nothing crashes or hangs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFiles.h"
#include "config/Languages.h"
#include "core/Instrument.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/PercMap.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"

namespace fs = std::filesystem;

namespace {

const char* const kKeys[] = {"attackspeed", "attackstart", "attackislin", "decayspeed", "decaystyle",
                             "sustainlevel", "releasespeed", "releaseislin", "oscwave", "lpusing", "lpfreqmax",
                             "lpfreqmin", "lpfreqnote", "lpresonance", "lpenvlink", "lpvelratio", "lpvelcurve",
                             "volboost", "distlevel", "distaftervol", "noisebasefreq", "modtofreq", "modtovol",
                             "modautodepth", "modautodelay", "load", "remap", "tone"};

const fs::path& Folder() { return FuzzProgramFolder("inst", {"inst", "percmap"}); }

std::string Lines(const uint8_t* data, size_t size) {
  return FuzzKeyLines(data, size, kKeys, sizeof kKeys / sizeof kKeys[0], "\n");
}

void WriteFile(const fs::path& path, const std::string& text) { FuzzWriteFile(path, text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& folder = Folder();
  // Four parts split at 0xFF bytes: default.txt, 000.txt, the load target "a.txt", percmap 035.txt.
  std::string parts[4];
  size_t part = 0, start = 0;
  for (size_t i = 0; i <= size && part < 4; ++i) {
    if (i == size || data[i] == 0xFF) {
      parts[part++] = Lines(data + start, i - start);
      start = i + 1;
    }
  }
  WriteFile(folder / "inst/default.txt", parts[0]);
  WriteFile(folder / "inst/000.txt", parts[1]);
  WriteFile(folder / "inst/a.txt", parts[2]);
  WriteFile(folder / "percmap/035.txt", parts[3]);

  ResetHub();
  // The loader runs inside the program's handlers, where an overflow traps in this build.
  FpTrapGuard handler;
  Hub().MIDIInsts[128].NumVars = 0;
  const std::string langPath = GetLangPathBase("English");
  LoadInstFile(langPath, 128, 0, 0, "");
  LoadInstFile(langPath, 0, 0, 0, "");
  LoadInstFile(langPath, 0, 8, 1, "a");
  LoadPercMaps();

  // What the engine gets is always safe to play.
  for (int p : {0, 128}) {
    const MIDIInstVariations& vars = Hub().MIDIInsts[p];
    for (int v = 0; v < vars.NumVars; ++v) {
      const MIDIInstrument& r = vars.Var[v];
      if (r.OscWave < 0 || r.OscWave > 5 || r.DecayStyle > 2) std::abort();
      MIDIInstrument copy = r;
      if (CheckInstParams(copy, "/inst/fuzz.txt", false)) std::abort();
    }
  }
  (void)GetInstForBank(0, size ? data[0] : 0, 0);
  return 0;
}
