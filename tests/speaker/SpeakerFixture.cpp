#include "SpeakerFixture.h"

#include <stdlib.h>

#include <fstream>

#include "config/SettingsForm.h"
#include "engine/ChannelState.h"
#include "engine/UpdateTick.h"
#include "output/PCSpeaker.h"
#include "output/SpeakerPorts.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

void SpeakerTest::SetUp() {
  ResetHub();
  // fresh windows: a box ticked by an earlier test ("Use PC speaker") would not raise its click again
  ResetSettingsFormForTests();
  ResetMainWindowForTests();
  folder = FreshTestFolder("speaker");
  UseTestProgramFolder(folder, boxes);
  setenv("KORVIL_PORTS", ("record:" + (folder / "ports.txt").string()).c_str(), 1);
  CloseSpeakerPorts();
  SetSongClockForTests([this] { return clockRuns ? now++ : now; });
  SetSynthMixer(&mix);
  h().MaxNumOscs = 8;
  h().MaxOscIndex = 7;
  ReDimSCArrays();
  for (int32_t v = 0; v < 8; ++v) h().SC.RetroPercNote[v] = 255;
  h().UsingPCSpk = true;
  h().PCSpkDriverOK = true;  // the start-up found the recorder
}

void SpeakerTest::TearDown() {
  // Whatever the test did, port 61h kept its system bits (the recorder starts it at 30h).
  for (const std::string& value : Writes("61"))
    EXPECT_EQ(std::stoi(value, nullptr, 16) & 0xFC, 0x30) << "out 61 " << value;
  SetSynthMixer(nullptr);
  SetSongClockForTests(nullptr);
  CloseSpeakerPorts();
  unsetenv("KORVIL_PORTS");
  SetMsgBoxAnswerHook(nullptr);
  ResetSettingsFormForTests();
  ResetMainWindowForTests();
}

void SpeakerTest::Hold(int32_t v, uint8_t note, float hz) {
  SCState& s = h().SC;
  s.Held[v] = 1;
  s.SoundNote[v] = note;
  s.FreqHz[v] = hz;
  s.Level[v] = 1;
  s.InAttack[v] = 0;
  s.Chan[v] = 0;
  s.Inst[v].OscWave = 0;
  s.RetroPercNote[v] = 255;
}

void SpeakerTest::Drum(int32_t v, uint8_t drum, float level, float hz, int wave) {
  SCState& s = h().SC;
  s.Held[v] = 0;
  s.RetroPercNote[v] = drum;
  s.Level[v] = level;
  s.FreqMult[v] = 1;
  s.FMODChanID[v] = 1000 + v;
  s.FMODOscID[v] = 2000 + v;
  mix.frequency[1000 + v] = hz;
  mix.params[{2000 + v, 0}] = static_cast<float>(wave);
}

void SpeakerTest::Tick(int32_t ms) {
  PCSpkTimerTick();
  now += 10 * ms;
}

std::vector<std::string> SpeakerTest::Record(size_t from) const {
  std::vector<std::string> lines;
  std::ifstream in(folder / "ports.txt");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (from >= lines.size()) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

std::vector<std::string> SpeakerTest::Writes(const std::string& port, size_t from) const {
  std::vector<std::string> values;
  for (const std::string& line : Record(from))
    if (line.rfind("out " + port + " ", 0) == 0) values.push_back(line.substr(7));
  return values;
}
