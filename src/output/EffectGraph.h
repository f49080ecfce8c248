#pragma once
// The effect graph: one oscillator voice per allowed voice, per MIDI channel two channel groups with a
// distortion and a low-pass unit between them, the global reverb, chorus and dry mixer, the final mixer
// and the final channel group "CGFinal".

// Builds the graph on the initialised sound system (called by FMODInit).
void FMODCreateOscsAndEffects();
// Loads the built-in chorus through the plug-in path into FMODFXGlobChorusID.
void FMODLoadChorusPlugin();
// Switches the reverb, chorus and the 16 distortion and 16 low-pass units active or inactive
// (defined with the update tick, engine/UpdateTick.cpp).
void SetEffectDSPsActive(bool Active);
