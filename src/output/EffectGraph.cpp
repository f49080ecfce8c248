// The effect graph, fixed for the life of the sound system: notes only pick a voice and move its
// channel into a MIDI channel's first group; control changes only set levels, parameters, bypass and
// active states of the units made here.
#include "output/EffectGraph.h"

#include <string>

#include "config/SettingsInterface.h"
#include "core/DebugLog.h"
#include "core/StatusLine.h"
#include "engine/ChannelSetters.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/sound/Mixer.h"

namespace {

void Status(const std::string& text) { SetInfoText(text, true, true, false, true); }

// A channel group whose head no longer feeds the output by default; returns the head.
int32_t DetachedGroup(int32_t sys, const std::string& name, int32_t& group) {
  mixer::SystemCreateChannelGroup(sys, name, group);
  int32_t head = 0, out = 0;
  mixer::GroupGetHead(group, head);
  mixer::UnitGetOutput(head, 0, out);
  mixer::UnitDisconnectFrom(head, out);
  return head;
}

}  // namespace

void FMODLoadChorusPlugin() {
  MainForm& H = Hub();
  int32_t type = 0, index = 0, count = 0;
  FMODErrCheck(mixer::SystemLoadPlugin(H.FMODSystem, mixer::kChorusPluginName, type, index));
  FMODErrCheck(mixer::SystemCreateUnitByPlugin(H.FMODSystem, index, H.FMODFXGlobChorusID));
  FMODErrCheck(mixer::UnitGetNumParameters(H.FMODFXGlobChorusID, count));
  LogText(std::string("LoadPlugin (") + mixer::kChorusPluginName + "): Type = " + std::to_string(type) +
          ", Index = " + std::to_string(index) + ", NumParams = " + std::to_string(count));
  const float values[5] = {1.0f, 1.0f, 0.45f, 0.5f, 1.0f};
  for (int32_t p = 0; p < 5; ++p) FMODErrCheck(mixer::UnitSetParameter(H.FMODFXGlobChorusID, p, values[p]));
}

void FMODCreateOscsAndEffects() {
  MainForm& H = Hub();
  const int32_t sys = H.FMODSystem;
  Status("Preparing " + std::to_string(H.MaxNumOscs) + " sound channels...");
  for (size_t i = 0; i < H.SC.FMODOscID.size(); ++i) {
    mixer::SystemCreateUnitByType(sys, mixer::UNIT_OSCILLATOR, H.SC.FMODOscID[i]);
    mixer::SystemPlayUnit(sys, -1, H.SC.FMODOscID[i], true, H.SC.FMODChanID[i]);
    mixer::SystemCreateUnitByType(sys, mixer::UNIT_HIGHPASS, H.SC.FMODFiltHighID[i]);
    mixer::ChannelAddUnit(H.SC.FMODChanID[i], H.SC.FMODFiltHighID[i]);
    mixer::UnitSetBypass(H.SC.FMODFiltHighID[i], true);
  }

  Status("Preparing effect processors...");
  mixer::SystemCreateUnitByType(sys, mixer::UNIT_REVERB, H.FMODFXGlobReverbID);
  mixer::UnitSetActive(H.FMODFXGlobReverbID, false);
  mixer::UnitSetParameter(H.FMODFXGlobReverbID, 4, 1.0f);   // width
  mixer::UnitSetParameter(H.FMODFXGlobReverbID, 1, 0.4f);   // damping
  mixer::UnitSetParameter(H.FMODFXGlobReverbID, 0, 0.79f);  // room size
  mixer::UnitSetParameter(H.FMODFXGlobReverbID, 3, 0.0f);   // dry mix
  mixer::UnitSetParameter(H.FMODFXGlobReverbID, 2, 0.5f);   // wet mix

  FMODLoadChorusPlugin();
  mixer::UnitSetActive(H.FMODFXGlobChorusID, false);

  mixer::SystemCreateUnitByType(sys, mixer::UNIT_MIXER, H.FMODFXGlobDryID);
  mixer::UnitSetActive(H.FMODFXGlobDryID, true);
  mixer::SystemCreateUnitByType(sys, mixer::UNIT_MIXER, H.FMODFXFinalMixerID);
  mixer::UnitSetActive(H.FMODFXFinalMixerID, true);
  mixer::UnitSetBypass(H.FMODFXFinalMixerID, false);

  mixer::SystemCreateChannelGroup(sys, "CGFinal", H.FMODChanGroupFinalID);
  mixer::UnitAddInput(H.FMODFXFinalMixerID, H.FMODFXGlobReverbID);
  mixer::UnitAddInput(H.FMODFXFinalMixerID, H.FMODFXGlobChorusID);
  mixer::UnitAddInput(H.FMODFXFinalMixerID, H.FMODFXGlobDryID);
  int32_t finalHead = 0;
  mixer::GroupGetHead(H.FMODChanGroupFinalID, finalHead);
  mixer::UnitAddInput(finalHead, H.FMODFXFinalMixerID);

  for (uint8_t c = 0; c < 16; ++c) {
    const std::string n = std::to_string(c);
    const int32_t firstHead = DetachedGroup(sys, "CGFirst" + n, H.GroupFirst[c]);
    const int32_t secondHead = DetachedGroup(sys, "CGSecond" + n, H.GroupSecond[c]);
    mixer::SystemCreateUnitByType(sys, mixer::UNIT_DISTORTION, H.FXGroupDIST[c]);
    mixer::UnitSetParameter(H.FXGroupDIST[c], 0, 0.5f);
    mixer::UnitSetActive(H.FXGroupDIST[c], true);
    mixer::UnitSetBypass(H.FXGroupDIST[c], true);
    mixer::SystemCreateUnitByType(sys, mixer::UNIT_LOWPASS, H.FXGroupLPF[c]);
    mixer::UnitSetParameter(H.FXGroupLPF[c], 0, 11000.0f);
    mixer::UnitSetParameter(H.FXGroupLPF[c], 1, 0.5f);
    mixer::UnitSetActive(H.FXGroupLPF[c], true);
    mixer::UnitSetBypass(H.FXGroupLPF[c], true);
    mixer::UnitAddInput(secondHead, H.FXGroupLPF[c]);
    mixer::UnitAddInput(H.FXGroupLPF[c], H.FXGroupDIST[c]);
    mixer::UnitAddInput(H.FXGroupDIST[c], firstHead);
    mixer::UnitAddInput(H.FMODFXGlobReverbID, secondHead);
    mixer::UnitAddInput(H.FMODFXGlobChorusID, secondHead);
    mixer::UnitAddInput(H.FMODFXGlobDryID, secondHead);
    SortMIDIChanEffectMix(c, true, true);
  }

  SetUsingEffects(H.UsingEffects);
  SortTmrGui(false);
  SetUsingMCLPF(H.UsingMCLPF);
}
