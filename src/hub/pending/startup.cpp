// Weak defaults of the start-up's calls into areas that come later; the real ones replace them.
#include "hub/pending/startup.h"

#include <cstdio>

#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "engine/ChannelSetters.h"
#include "engine/ProgramSelect.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"


// ---- main window and its display (main window area) ----

