#include "output/MidiSystemsLeftOut.h"

#include <string>

#include "core/DebugLog.h"

void LogMIDISystemsLeftOut(const std::vector<midiio::LeftOutSystem>& leftOut, const char* devices) {
  for (const midiio::LeftOutSystem& system : leftOut) {
    const std::string what = "'" + system.Name + "' is left out of the " + devices + ".";
    if (system.End == midiio::ListingEnd::Ending)
      LogText("The program is ending - " + what);
    else
      LogText("WARNING: The MIDI server did not answer in time - " + what);
  }
}
