#pragma once
// Inside the mixer: the objects behind the handles and the render state the mixer thread works on.
// Control-side fields that the mixer reads while it runs are atomics; everything else changes only
// under the system's lock.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/MixerDsp.h"

namespace mixer::core {

using dsp::Mono;
using dsp::N;
using dsp::Stereo;

enum class Kind : uint8_t { None = 0, System = 1, Unit = 2, Channel = 3, Group = 4 };

struct Unit;
struct Channel;
struct Group;
struct System;
class Output;

// A connection: `src` is an input of `dst` at `level`.
struct Conn {
  Unit* src = nullptr;
  Unit* dst = nullptr;
  std::atomic<float> level{1.0f};
};

inline constexpr int32_t kMaxParams = 5;

// Aligned so that what the mixer reads on every visit of every block (type, flags, level, memo, inputs,
// group) shares one line: the graph walk then costs one cache line per unit.
struct alignas(64) Unit {
  int32_t type = UNIT_MIXER;
  std::atomic<bool> bypass{false};
  std::atomic<bool> active{true};
  std::atomic<bool> resetRequested{false};
  std::atomic<bool> listed{false};  // in the mixer's graph list: a change of its flags or levels is told
  std::atomic<float> outLevel{1.0f};
  uint64_t doneBlock = 0;          // render side: the block `result` belongs to
  const Stereo* result = nullptr;  // this block's output (out, or an input handed on); nullptr = silent
  std::vector<Conn*> inputs;       // in the order they were added
  Group* headOf = nullptr;         // the group whose head this is

  std::array<std::atomic<float>, kMaxParams> param{};  // read by the units that have an effect
  Handle handle = 0;
  System* system = nullptr;
  std::vector<Conn*> outputs;
  Channel* playedBy = nullptr;   // the channel that plays it
  Channel* chainOf = nullptr;    // the channel whose chain holds it

  // render side
  Stereo out{};
  dsp::Biquad filter;
  dsp::OscCursor osc;  // when pulled as a graph unit
  std::unique_ptr<dsp::Reverb> reverb;
  std::unique_ptr<dsp::Chorus> chorus;
  std::array<float, kMaxParams> appliedParam{};  // the values the reverb/chorus were last set from
  uint64_t walkMark = 0;  // the graph version whose walk list holds this unit
  uint32_t walkStep = 0;  // its place in that list
};

// How the mixer takes a channel's block: through each unit of its source and chain (Full), or from the
// summary the channel keeps of them when its source is an oscillator and its chain leaves the signal as
// it is (Plain) or does nothing but one filter (Filtered).
enum class VoicePath : uint8_t { Full, Plain, Filtered };

// What the mixer reads of a channel every block sits on its first two lines: a paused channel costs the
// first, a sounding plain one both (its source and chain are summed up on them, so their units are not
// read at all).
struct alignas(64) Channel {
  std::atomic<bool> paused{true};
  bool wasSounding = false;  // render side
  VoicePath path = VoicePath::Full;  // render side
  std::atomic<float> volume{1.0f};
  std::atomic<float> frequency{static_cast<float>(kSampleRate)};
  std::atomic<float> pan{0.0f};
  Unit* source = nullptr;
  Group* group = nullptr;
  // render side: the summary of source and chain, up to date while seenVersion is the system's voiceVersion
  uint64_t seenVersion = 0;
  float sourceLevel = 1.0f;  // the source's output level (the chain's are all 1 unless Full)
  int32_t oscType = 0;       // the source's wave and its OscStep
  double oscStep = 0;
  float gainL = 0, gainR = 0;  // gains at the end of the last block (ramp start)

  // render side, second line
  dsp::OscCursor osc;
  float panFor = 2.0f;  // the pan panL and panR were worked out for (2: none yet)
  float panL = 0, panR = 0;
  Unit* filter = nullptr;    // the chain's one filter when Filtered
  std::vector<Unit*> chain;  // processed in order after the resampler
  Handle handle = 0;
  int32_t index = 0;
  System* system = nullptr;
};

struct Group {
  uint64_t chanSumBlock = 0;  // render side: block in which chanSum holds this block's channels
  std::atomic<float> volume{1.0f};
  Handle handle = 0;
  Unit* head = nullptr;
  System* system = nullptr;
  std::string name;

  // render side
  Stereo chanSum{};
  std::atomic<bool> recording{false};  // wave data kept from the group's first wave-data read on
  std::vector<float> histL, histR;
  int32_t histPos = 0;          // next write position
  int64_t silentFrames = 0;     // frames of silence written in a row
};

// The graph walk as a list (see MixerGraph.cpp): a unit, where its inputs and readers lie in the list,
// and copies of what going down the list reads of it every block (taken again after every change of the
// list or of a listed unit), so that a block reads a few arrays rather than the units' lines.
struct WalkStep {
  Unit* unit = nullptr;
  Group* headOf = nullptr;  // the unit's (a change of it is a change of the graph)
  uint32_t firstInput = 0;
  uint32_t inputCount = 0;
  uint32_t firstReader = 0;  // the units of the list that read it, in walkReaders
  uint32_t readerCount = 0;
  uint32_t soundingInputs = 0;  // this block: inputs that gave a block (counted as they are made)
  uint32_t lastInput = 0;       // this block: the last of them (its place in walkInputs)
  const Stereo* lastBlock = nullptr;  // and its block
  bool channelsSound = false;   // this block: the group it heads has a sum of its channels
  float outLevel = 1.0f;        // the unit's output level
  bool plainMixer = false;      // a mixer unit: nothing of its own to do
  bool effect = false;          // something of its own to do: not a mixer, not bypassed
  bool active = true;           // the unit's active flag
  bool reached = true;          // a group's head, or an input of a reached unit that is active
  bool runs = true;             // reached and active: it makes a block when it has something to make
  bool passThrough = false;     // it runs and its block is always its one input's, as it is: its readers
                                // read that input's instead, and it is never visited
};
struct WalkInput {
  uint32_t source = 0;  // the source's place in the list
  uint32_t step = 0;    // where its block is read: the source, or the first step up a run of pass-throughs
  float level = 1.0f;   // the connection's level
};
struct WalkReader {  // a step that reads another, and the input it reads it through
  uint32_t step = 0;
  uint32_t input = 0;  // its place in walkInputs
};
struct WalkHistory {  // a group that keeps its wave data, and its head's place in the list
  Group* group = nullptr;
  uint32_t headStep = 0;
};
struct WalkFrame {  // a unit whose inputs are being walked while the list is made
  Unit* unit = nullptr;
  uint32_t next = 0;
};

// The mixer's recursive lock. It knows its owner, so that an unlock without a lock is refused rather
// than undefined, and the mixer thread can wait for it with a time limit (and so notice a stop).
class MixLock {
 public:
  void Lock();
  bool TryLockFor(int32_t microseconds);
  bool Unlock();  // false when the calling thread does not hold it

 private:
  std::recursive_timed_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int32_t depth_ = 0;
};

struct DriverInfo {
  std::string name;
  int32_t minRate = 0;
  int32_t maxRate = 0;
  uint32_t deviceId = 0;  // the output's own device number
  int32_t playRate = 0;   // the rate the device is opened at (44100 where it can; 0: none usable)
};

// The rate a device with these rates is played at: 44100 Hz where it offers it, else its preferred rate
// above 44100 Hz, else the lowest rate above 44100 Hz; 0 when it has none (the mix is never thinned out).
int32_t PlayRate(const std::vector<unsigned int>& rates, int32_t preferred);

struct System {
  Handle handle = 0;
  bool initialised = false;
  int32_t softwareChannels = 32;
  int32_t format = FORMAT_PCM16;
  int32_t bufferCount = 8;
  int32_t outputType = OUTPUT_PULSE;
  int32_t driver = 0;

  MixLock lock;

  // pools, made at SystemInit
  std::vector<std::unique_ptr<Unit>> units;
  std::vector<std::unique_ptr<Channel>> channels;
  std::vector<std::unique_ptr<Group>> groups;
  std::vector<std::unique_ptr<Conn>> conns;
  std::vector<Unit*> freeUnits;
  std::vector<Conn*> freeConns;
  std::vector<Group*> freeGroups;
  // in-use objects the mixer walks each block
  std::vector<Channel*> liveChannels;
  std::vector<Group*> liveGroups;
  Group* master = nullptr;

  uint64_t blockCounter = 0;
  // Bumped by every control-side change of what a channel's summary holds (a source or chain unit's
  // active, bypass, output level, reset, an oscillator's parameters, a chain or source made or undone).
  std::atomic<uint64_t> voiceVersion{1};
  Stereo lastOut{};  // the master output of the last block

  // The units the graph walk reaches, in the order it finishes them, made again after every change of the
  // graph (capacities made at SystemInit; never grows while mixing).
  uint64_t graphVersion = 1;  // control side, under the lock: bumped by every change
  uint64_t walkVersion = 0;   // render side: the version the list was made for
  bool walkFlat = false;      // no unit of the list feeds itself: the list can be gone down in order
  std::vector<WalkStep> walkSteps;
  std::vector<WalkInput> walkInputs;
  std::vector<const std::atomic<float>*> walkInputLevels;  // per input, its connection's level
  std::vector<WalkReader> walkReaders;  // per step, the steps that read it
  std::vector<WalkHistory> walkHistories;  // the groups that keep their wave data, in group order
  std::vector<WalkFrame> walkFrames;
  std::vector<const Stereo*> walkResults;  // per step, this block's output
  // Going down the list visits only the steps that have something to do this block, a bit per step:
  // those with an effect of their own, heads whose group's channels sound, readers of a sounding step.
  std::vector<uint64_t> walkEffects;  // the steps that run and have an effect of their own
  std::vector<uint64_t> walkDue;      // this block's, as they are found
  std::vector<uint32_t> walkHeads;    // the steps that run and are a group's head
  uint32_t walkMasterStep = 0;             // the master's head's place in the list
  // The list's copies of the units' flags and levels (and its reach) are taken again, and the listed units'
  // resets taken, when a listed unit's bypass, output level, input level or reset, or any active flag changed.
  std::atomic<uint64_t> unitChanges{0};  // control side: bumped after each such change
  uint64_t walkUnitChanges = 0;          // render side: the count the copies were taken at
  // The block in which a unit was last pulled outside the list (by a channel that plays it, before the
  // list; by the walk after it). A pull before the list leaves the walk to do the block.
  uint64_t earlyPullBlock = 0;

  std::unique_ptr<Output> output;
  std::array<std::vector<DriverInfo>, 9> drivers;  // by output type, listed once per system
  std::array<bool, 9> driversListed{};
  std::array<int32_t, 9> driverListing{};  // by output type: how its listing went (DriverListing)

  // statistics
  std::atomic<int64_t> blocksMixed{0};
  std::atomic<int64_t> underruns{0};
  std::atomic<int64_t> deviceErrors{0};
  std::atomic<int64_t> xruns{0};
  std::atomic<bool> deviceLost{false};  // the device stopped taking sound; the mixer runs on its own clock
  std::atomic<int32_t> devicesGivenUp{0};  // device streams that did not stop in time and were let go
  std::atomic<float> cpuDsp{0};
  // The rate of the processor's time-stamp counter, which times a block far more cheaply than the system
  // clock: taken from the system clock over the run (mixer side, under the lock).
  uint64_t tickAnchor = 0;  // the counter at anchorTime (0: none yet)
  std::chrono::steady_clock::time_point anchorTime{};
  double secondsPerTick = 0;  // 0: not known yet; the system clock times the block
  int32_t blocksToTickCheck = 0;  // blocks timed by the counter before the system clock is read again
  std::atomic<float> cpuUpdate{0};
};

// ---- outputs (MixerOutputs.cpp) ----
class Output {
 public:
  virtual ~Output() = default;
  // Starts mixing; false when the device cannot be opened.
  virtual bool Start() = 0;
  // Stops mixing and waits for the mixer thread; call without holding the lock.
  virtual void Stop() = 0;
  // Errors the device's stream reported since Start; its callbacks that found the ring short, and those
  // the device flagged as late (until Stop, which adds them to the system's counts).
  virtual int64_t StreamErrors() const { return 0; }
  virtual int64_t Underruns() const { return 0; }
  virtual int64_t Xruns() const { return 0; }
  // Frames mixed ahead of what the device plays, and the device's period (0 without a device).
  virtual int64_t RingFrames() const { return 0; }
  virtual int64_t PeriodFrames() const { return 0; }
};
std::vector<DriverInfo> ListDrivers(int32_t outputType);
std::unique_ptr<Output> MakeOutput(System& system);
// Mixes one block under the lock and measures the time it took; floating-point traps are held off.
void MixOneBlockLocked(System& system);
// A mixer thread's floating-point state: no traps, denormals flushed.
void PrepareMixerThread();

// ---- handle table (MixerHandles.cpp) ----
Handle RegisterObject(Kind kind, void* object);
void UnregisterObject(Handle handle);
void* LookUp(Handle handle, Kind kind);

// ---- rendering (MixerRender.cpp, MixerGraph.cpp); called with the system's lock held ----
// Mixes one block: channels into their groups, the graph from the master group's head, every group's
// wave history. The master output is left in system.lastOut.
void MixBlock(System& system);
void ClearUnitState(Unit& unit);
// Control side: what some channel's summary holds has changed (it is worked out again before it is used).
inline void VoicesChanged(System& s) { s.voiceVersion.fetch_add(1, std::memory_order_release); }

// ---- the channels' part of a block (MixerChannels.cpp) ----
// Every sounding channel's block into its group's sum; the sums are left marked with the block.
void RenderChannels(System& system);

}  // namespace mixer::core
