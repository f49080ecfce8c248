#pragma once
// Making and freeing the mixer's objects from the preallocated pools (control side, under the lock).
#include "platform/sound/MixerCore.h"

namespace mixer::core {

// Makes the pools for the system's channel count and the master group. Called at SystemInit.
void BuildPools(System& s);
// A unit of the type from the pool, registered; nullptr when the pool is empty.
Unit* NewUnit(System& s, int32_t type);
// Disconnects and frees a unit; its handle becomes stale.
void FreeUnit(System& s, Unit& u);
// A channel group whose head feeds `parentHead` (none for the master).
Group* NewGroup(System& s, const std::string& name, Unit* parentHead);
// Wave data of a group: made silent and kept from now on, or no longer kept (its memory freed).
void StartWaveHistory(Group& g);
void StopWaveHistory(Group& g);
// A connection from src into dst, or nullptr when the pool is empty.
Conn* Connect(System& s, Unit& dst, Unit& src);
void FreeConn(System& s, Conn* c);

}  // namespace mixer::core
