#pragma once
// The hub: the one object every module reaches. It owns the program's shared state as plain data.
// Each module keeps its share of the state in its own struct (so that module owns its header);
// MainForm joins them, and every field reads as Hub().FieldName wherever it is used.

#include "config/ConfigState.h"
#include "core/CoreServicesState.h"
#include "core/CoreState.h"
#include "core/InstrumentState.h"
#include "core/ProcessLifeState.h"
#include "core/StartupState.h"
#include "engine/MidiInterpState.h"
#include "engine/ModWaveTable.h"
#include "engine/SongState.h"
#include "engine/SynthState.h"
#include "engine/Tables.h"
#include "output/DeviceState.h"
#include "output/MotorState.h"
#include "output/RenderState.h"
#include "output/SoundState.h"
#include "output/SpeakerState.h"
#include "ui/main/UiState.h"

struct MainForm : CoreState, CoreServicesState, StartupState, ProcessLifeState, InstrumentState, SongState,
                  SynthState, MidiInterpState, SoundState, RenderState, DeviceState, SpeakerState, MotorState,
                  ConfigState, UiState, NoteTableState, ModWaveState {
  MainForm() = default;
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;
};

// The global reference made at start. Tests may replace the hub with a fresh one.
MainForm& Hub();
void ResetHub();
