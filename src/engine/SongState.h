#pragma once
// Song, clock, sequencer and transport share of the hub.

struct SongState {
};
