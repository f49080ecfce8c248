#pragma once
// The port systems of RtMidi: the ALSA sequencer (when /dev/snd/seq exists) and a running JACK server.
#include <memory>
#include <vector>

#include "platform/midiio/PortSystem.h"

namespace midiio {

std::vector<std::shared_ptr<PortSystem>> DefaultRtMidiSystems();

}  // namespace midiio
