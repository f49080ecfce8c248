#pragma once
// The MIDI ports of a running JACK server, through libjack: our ports are ports of one client of ours,
// whose process callback moves the messages (the output's from a queue that Send fills, the input's to
// the sink).
#include <memory>

#include "platform/midiio/PortSystem.h"

namespace midiio {

std::shared_ptr<PortSystem> MakeJackMidiSystem();

}  // namespace midiio
