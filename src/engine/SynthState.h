#pragma once
// Instruments, channels and voices share of the hub.

struct SynthState {
};
