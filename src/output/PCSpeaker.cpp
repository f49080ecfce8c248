#include "output/PCSpeaker.h"

#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "core/StartupReport.h"
#include "engine/SynthMixer.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/PITDump.h"
#include "output/SpeakerPorts.h"
#include "ui/main/SoundChannelWindow.h"

namespace {

constexpr int64_t kBurstLength = 50;   // 0.005 s
constexpr int64_t kStopRecheck = 10;   // 0.001 s
constexpr uint32_t kLabelBlack = 0x000000;
constexpr uint32_t kLabelRed = 0x0000FF;

// Seconds as fixed-point with four decimals, halves to even; at most a day, so that it always fits.
int64_t SecondsToFixed(double s) {
  if (std::isnan(s) || s < 0) return 0;
  return static_cast<int64_t>(std::nearbyint(std::min(s, 86400.0) * 10000.0));
}

bool NeverTakesSpeaker(uint8_t drum) { return drum == 46 || drum == 51 || drum == 53 || drum == 59; }

// Step 1: the loudest-ranked built-in drum voice, -1 when none is loud enough.
int32_t ChooseDrum() {
  MainForm& h = Hub();
  int32_t best = -1;
  const int32_t last = std::min<int32_t>(h.MaxOscIndex, static_cast<int32_t>(h.SC.Level.size()) - 1);
  for (int32_t v = 0; v <= last; ++v) {
    const uint8_t drum = h.SC.RetroPercNote[v];
    if (drum == 255 || NeverTakesSpeaker(drum)) continue;
    if (!(static_cast<float>(h.SC.Level[v] * 0.66) > h.PCSpkMinEnv)) continue;
    if (best < 0 || drum > h.SC.RetroPercNote[best]) best = v;
  }
  return best;
}

float BurstRate(uint8_t drum, float channelHz) {
  switch (drum) {
    case 38: return 3200;
    case 39: return 5000;
    case 40: return 3900;
    case 42:
    case 44: return 6150;
    case 49: return 6200;
    case 57: return 7800;
    case 69:
    case 70:
    case 82: return 8600;
    default: return std::min(channelHz * 0.25f, 8600.0f);
  }
}

uint32_t& RandomState() {
  static uint32_t state = 0x2545F491u;
  return state;
}

double Random01() {
  uint32_t& x = RandomState();  // xorshift32: cheap and good enough for clicks
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<double>(x) / 4294967296.0;
}

// Step 2, noise drum: a 5 ms burst of random clicks inside this tick. Returns the clock at its end.
int64_t NoiseBurst(int32_t v, float channelHz, int64_t now) {
  MainForm& h = Hub();
  const float rate = BurstRate(h.SC.RetroPercNote[v], channelHz);
  const double p = std::min(h.SC.Level[v] * 0.1 + 0.05, 0.5);
  const int64_t period = rate > 0 ? std::clamp<int64_t>(SecondsToFixed(1.0 / rate), 1, kBurstLength) : kBurstLength;
  const int64_t end = now + kBurstLength;
  bool first = true;
  int64_t due = now;
  while (now < end) {
    if (Random01() < p) {
      PCSpkDataOnly();
    } else {
      PCSpkAllOff();
    }
    if (!first) {
      while (now < due) now = SongTimeSecs();  // the tick is too coarse for the click timing
    }
    first = false;
    due = now + period;
  }
  return now;
}

void PlayDrum(int32_t v, int64_t now) {
  MainForm& h = Hub();
  if (now < h.PCSpkLastSwitch + h.PCSpkSlot) return;
  const float channelHz = SynthMixer().ChannelGetFrequency(h.SC.FMODChanID[v]);
  const float type = SynthMixer().DSPGetParameter(h.SC.FMODOscID[v], 0);
  if (std::nearbyint(type) != 5) {
    const float mult = h.SC.FreqMult[v];
    PCSpkPlayHz(mult != 0 ? channelHz / mult : 0);
  } else {
    now = NoiseBurst(v, channelHz, now);
  }
  h.PCSpkSlot = 0;
  h.PCSpkLastSwitch = now;
}

// Step 4: the held tone voices loud enough for the cutoff.
void MarkHeldNotes() {
  MainForm& h = Hub();
  h.PCSpkNoteOn.fill(false);
  const int32_t last = std::min<int32_t>(h.MaxOscIndex, static_cast<int32_t>(h.SC.Held.size()) - 1);
  for (int32_t v = 0; v <= last; ++v) {
    if (!h.SC.Held[v] || h.SC.Inst[v].OscWave == 5) continue;
    float level = (!h.PCSpkVolUseInstEnv || h.SC.InAttack[v]) ? 1.0f : h.SC.Level[v];
    const MIDIChanState& chan = h.MIDIChan[h.SC.Chan[v] & 15];
    if (h.PCSpkVolUseChanExp) level *= chan.Expr;
    if (h.PCSpkVolUseChanVol) level *= chan.Vol;
    if (level > h.PCSpkMinEnv) {
      const uint8_t note = h.SC.SoundNote[v] & 127;
      h.PCSpkNoteOn[note] = true;
      h.PCSpkNoteSC[note] = v;
    }
  }
}

// Step 5: a note below the lowest note is dropped when it sounds again an octave higher, so octave
// doublings do not take two turns once both are raised.
void DropOctaveDuplicates() {
  MainForm& h = Hub();
  const int32_t lowest = std::min<int32_t>(h.PCSpkMinNote, 128);
  for (int32_t n = 0; n < lowest; ++n) {
    if (!h.PCSpkNoteOn[n]) continue;
    for (int32_t m = n + 12; m <= 127; m += 12) {
      if (h.PCSpkNoteOn[m]) h.PCSpkNoteOn[m - 12] = false;
      if (m >= lowest) break;
    }
  }
}

// Step 6: the next marked note after the last one, round the table; false when none is marked.
bool NextNote() {
  MainForm& h = Hub();
  for (int32_t i = 1; i <= 128; ++i) {
    const int32_t n = (h.PCSpkLastNote + i) & 127;
    if (h.PCSpkNoteOn[n]) {
      h.PCSpkLastNote = static_cast<uint8_t>(n);
      return true;
    }
  }
  return false;
}

void HighlightNoteVoice() {
  MainForm& h = Hub();
  if (!h.UsingSDISC) return;
  if (h.PCSpkDebugLabel >= 0) SetDebugNoteLabelColour(h.PCSpkDebugLabel, kLabelBlack);
  const int32_t v = h.PCSpkNoteSC[h.PCSpkLastNote];
  if (v <= 23) {
    SetDebugNoteLabelColour(v, kLabelRed);
    h.PCSpkDebugLabel = v;
  } else {
    h.PCSpkDebugLabel = -1;
  }
}

void StopArpeggio() {
  MainForm& h = Hub();
  PCSpkOff();
  if (h.UsingSDISC) {
    LogText("Stop:  Prev = " + std::to_string(h.PCSpkDebugLabel));
    if (h.PCSpkDebugLabel >= 0) {
      LogText(" - PASSED", true);
      SetDebugNoteLabelColour(h.PCSpkDebugLabel, kLabelBlack);
      h.PCSpkDebugLabel = -1;
    }
  }
  h.PCSpkSlot = kStopRecheck;
}

// Steps 8 and 9: the current note sounds at least an octave above its voice and no lower than the lowest
// note's frequency; with several notes its turn gets a slot.
void PlayCurrentNote() {
  MainForm& h = Hub();
  const int32_t v = h.PCSpkNoteSC[h.PCSpkLastNote];
  float hz = (v >= 0 && v < static_cast<int32_t>(h.SC.FreqHz.size())) ? h.SC.FreqHz[v] : 0.0f;
  hz *= 2;
  while (hz > 0 && hz < h.PCSpkMinFreq) hz *= 2;
  PCSpkPlayHz(hz);
  const auto marked = std::count(h.PCSpkNoteOn.begin(), h.PCSpkNoteOn.end(), true);
  if (marked > 1) {
    double slot = std::max(static_cast<double>(h.PCSpkDurFullCycle) / static_cast<double>(marked),
                           static_cast<double>(h.PCSpkDurMinmS));
    if (h.PCSpkLastHz > 0) slot = std::max(slot, static_cast<double>(h.PCSpkDurMinWaveCycles / h.PCSpkLastHz));
    h.PCSpkSlot = SecondsToFixed(static_cast<float>(slot));
  } else {
    h.PCSpkSlot = 0;
  }
}

}  // namespace

void PCSpkInit() {
  MainForm& h = Hub();
  const bool ok = h.PCSpkDriverOK;
  const std::string backend = ok ? SpeakerPortBackendName() : "port I/O (ioperm, PC-speaker input device)";
  const std::string driver = ok ? SpeakerPortDriverName() : "pcspkr";
  LogText("PCSpkInit() - ModStartSub reports that " + backend + (ok ? " successfully installed " : " FAILED to install ") +
          (GetIs64BitOS() ? "64-bit" : "32-bit") + " PC speaker driver " + driver +
          (ok ? " - PC speaker can be controlled." : " - PC speaker will not be controlled."));
}

void PCSpkTimerTick() {
  MainForm& h = Hub();
  PITDumpTick();
  if (h.PCSpkUpdateInProgress) return;
  h.PCSpkUpdateInProgress = true;
  UpdatePCSpk();
  h.PCSpkUpdateInProgress = false;
}

void UpdatePCSpk() {
  MainForm& h = Hub();
  const int64_t now = SongTimeSecs();
  const int32_t drum = ChooseDrum();
  if (drum >= 0) {
    PlayDrum(drum, now);
    return;
  }
  bool play = false;
  if (now < h.PCSpkLastSwitch + h.PCSpkSlot) {
    play = h.PCSpkNoteOn[h.PCSpkLastNote];
  } else {
    h.PCSpkLastSwitch = now;
    MarkHeldNotes();
    DropOctaveDuplicates();
    if (NextNote()) {
      HighlightNoteVoice();
      play = true;
    } else {
      play = h.PCSpkNoteOn[h.PCSpkLastNote];
    }
  }
  if (!play) {
    StopArpeggio();
    return;
  }
  PlayCurrentNote();
}

void ReDimPCSpkNoteOn() { Hub().PCSpkNoteOn.fill(false); }

bool PCSpkInUse() { return Hub().UsingPCSpk; }
