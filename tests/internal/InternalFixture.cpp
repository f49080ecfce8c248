#include "InternalFixture.h"

#include "engine/ChannelState.h"
#include "engine/Tables.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"

void InternalWindowTest::SetUp() {
  ResetHub();
  ResetSoundChannelWindowForTests();
  ResetMessageWindowForTests();
  SetUpMIDINoteHz();
  FillChanChangedFlags(Hub().ChanFlagsAllTrue, true);  // as the start-up does
  Hub().OscWaveNames = {"Sine", "Square", "Tri Up", "Tri Dn", "Saw", "Noise"};
  SetSynthMixer(&mixer_);
}

void InternalWindowTest::TearDown() {
  SetSynthMixer(nullptr);
  ResetSoundChannelWindowForTests();
  ResetMessageWindowForTests();
  ResetHub();
}

void InternalWindowTest::MakeVoices(int32_t voices) {
  MainForm& H = Hub();
  H.MaxNumOscs = voices;
  H.MaxOscIndex = voices - 1;
  ReDimSCArrays();
  for (int32_t v = 0; v < voices; v++) {
    H.SC.FMODOscID[static_cast<size_t>(v)] = 100 + v;
    H.SC.FMODChanID[static_cast<size_t>(v)] = 200 + v;
    H.SC.FMODFiltLowID[static_cast<size_t>(v)] = 0;
    H.SC.RetroPercNote[static_cast<size_t>(v)] = 255;  // tone voices
  }
}

void InternalWindowTest::Hold(int32_t v, uint8_t chan, uint8_t note) {
  MainForm& H = Hub();
  const size_t i = static_cast<size_t>(v);
  H.SC.Held[i] = 1;
  H.SC.InAttack[i] = 1;
  H.SC.Chan[i] = chan;
  H.SC.MIDINote[i] = note;
  H.SC.OscRate[i] = 261.6f;
  H.SC.Level[i] = 1;
  mixer_.params[{100 + v, 0}] = 0;
  mixer_.audibility[200 + v] = 1;
  mixer_.pan[200 + v] = 0;
  mixer_.frequency[200 + v] = 44100;
}
