// Weak stand-ins until the internal windows exist.
#include "hub/pending/sound.h"

[[gnu::weak]] void ClearSoundChannels() {}
