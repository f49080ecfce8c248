#pragma once
// The ALSA sequencer's MIDI ports through RtMidi (listed while /dev/snd/seq can be opened).
#include <memory>

#include "platform/midiio/PortSystem.h"

namespace midiio {

// nullptr when RtMidi was built without ALSA.
std::shared_ptr<PortSystem> MakeAlsaMidiSystem();

}  // namespace midiio
