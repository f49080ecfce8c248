#pragma once
// Sound system and effect graph share of the hub.

struct SoundState {
};
