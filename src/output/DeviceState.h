#pragma once
// MIDI devices, PC speaker and motor output share of the hub.

struct DeviceState {
};
