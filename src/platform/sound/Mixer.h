#pragma once
// Korvil's mixer library: a system that mixes 44-frame stereo blocks at 44100 Hz from a graph of units
// (mixer, oscillator, filters, distortion, reverb, chorus), channels that play a unit through a resampler
// and a chain of units, and channel groups whose head unit sums their channels.
//
// Handles are 32-bit values; 0 is "none". A 0, stale or released handle (or a handle of the wrong kind)
// gives ERR_INVALID_HANDLE and changes nothing. Parameter values outside a unit's range are clamped;
// volumes and levels above 1 are allowed up to 10000 (negative ones become 0). Mixing never raises a
// floating-point trap: SystemUpdate holds the caller's traps off while it mixes.
//
// Threads: every call is safe from the control (window) thread, with or without SystemLockDSP held,
// while the mixer runs. Level, parameter, bypass, active, volume, pan, frequency and pause changes are
// stored at once and picked up by the mixer at the next block boundary. Changes to the graph's shape
// (creating, connecting, releasing) take the mixer's lock for a moment. SystemLockDSP holds the mixer
// between blocks, so everything done under it reaches the mix together. The lock is recursive.
//
// Pitch rule. A channel pulls its unit at frequency / 44100 source samples per output sample, without
// interpolation (each output sample takes the source sample at the whole part of its position). An
// oscillator unit at rate R produces, per 44100-Hz source sample:
//   sine, saw up, saw down, triangle : R cycles per second,
//   square                           : R / 2 cycles per second (one cycle spans two rate periods),
//   noise                            : a new uniform random value every source sample (the rate is kept
//                                      and read back, but the noise is white; the channel frequency sets
//                                      how often it changes).
// So a channel at frequency F sounds the oscillator's pitch times F / 44100. The engine sets rate =
// WaveFactor x Hz (WaveFactor 2 for the square, 1 for the others) and channel frequency =
// 44100 / Hz x FreqHz, so a tone voice sounds at FreqHz for every wave.
#include <cstdint>
#include <string>
#include <vector>

namespace mixer {

using Handle = int32_t;
using Result = int32_t;

enum ResultCode : int32_t {
  OK = 0,
  ERR_INVALID_HANDLE = 1,   // 0, stale, released or of another kind
  ERR_INVALID_PARAM = 2,    // an index or value the call cannot take
  ERR_UNINITIALIZED = 3,    // the system has not been initialised
  ERR_INITIALIZED = 4,      // only allowed before initialisation
  ERR_CHANNEL_ALLOC = 5,    // no free channel to play on
  ERR_OUTPUT_INIT = 6,      // the output could not be started
  ERR_OUTPUT_DRIVER = 7,    // no such driver for this output
  ERR_PLUGIN_MISSING = 8,   // no plug-in of that name
  ERR_TOO_MANY_OBJECTS = 9, // the system's object pools are full
  ERR_NOT_CONNECTED = 10,   // no such input or output, or the units are not connected
  ERR_CONNECTION_LOOP = 11, // the connection would feed a unit into itself
  ERR_UNSUPPORTED = 12,     // a format or mode this mixer does not offer
  ERR_BUSY = 13,            // the object is in use in a way that forbids the call
};
inline constexpr int32_t kResultCodeCount = 14;

// The text of a result code; "Unknown error." for any other value.
const char* ErrorText(Result code);

// Fixed mixing format.
inline constexpr int32_t kSampleRate = 44100;
inline constexpr int32_t kBlockFrames = 44;        // frames per mix block (the DSP buffer length)
inline constexpr int32_t kWaveHistoryFrames = 32768;  // wave data kept per channel group (> 400 x 44)

// Output types (the numbers the program's driver table uses).
enum OutputType : int32_t {
  OUTPUT_NOSOUND = 2,      // mixes in real time on the mixer thread and discards
  OUTPUT_NOSOUND_NRT = 4,  // offline: SystemUpdate mixes one block on the calling thread
  OUTPUT_PULSE = 6,        // PulseAudio through RtAudio
  OUTPUT_ALSA = 7,         // ALSA through RtAudio
  OUTPUT_JACK = 8,         // JACK through our own client
};

enum SoundFormat : int32_t { FORMAT_PCM8 = 1, FORMAT_PCM16 = 2 };
enum SpeakerMode : int32_t { SPEAKERMODE_STEREO = 2 };

enum UnitType : int32_t {
  UNIT_MIXER = 1,
  UNIT_OSCILLATOR = 2,
  UNIT_LOWPASS = 3,
  UNIT_HIGHPASS = 5,
  UNIT_DISTORTION = 8,
  UNIT_REVERB = 13,
  UNIT_CHORUS = 64,  // the built-in chorus, created through the plug-in path
};

// Parameter indices and ranges.
//   oscillator: 0 type (0 sine, 1 square, 2 saw up, 3 saw down, 4 triangle, 5 noise; rounded to whole),
//               1 rate in Hz (0..96000, default 220)
//   low-pass, high-pass: 0 cutoff in Hz (10..22000, default 5000), 1 resonance (0.1..10, default 1)
//   distortion: 0 level (0..1, default 0.5)
//   reverb:     0 room size (0..1, 0.5), 1 damping (0..1, 0.5), 2 wet mix (0..1, 0.33),
//               3 dry mix (0..1, 0.66), 4 width (0..1, 1)
//   chorus:     0 dry level (0..1, 1), 1 wet level (0..1, 1), 2 rate (0..1 -> 0.05..5 Hz, 0.45),
//               3 depth (0..1 -> 0..6 ms, 0.5), 4 stereo spread (0..1, 1)
enum OscType : int32_t { OSC_SINE = 0, OSC_SQUARE = 1, OSC_SAW_UP = 2, OSC_SAW_DOWN = 3, OSC_TRIANGLE = 4,
                         OSC_NOISE = 5 };

// The built-in chorus answers to this plug-in name; plug-in type of a unit plug-in.
inline constexpr const char* kChorusPluginName = "korvil-chorus";
inline constexpr int32_t PLUGINTYPE_UNIT = 2;

// ---- System -------------------------------------------------------------------------------------
Result SystemCreate(Handle& system);
// Closes the system if needed and frees it and everything made on it.
Result SystemRelease(Handle system);
// Stops the output and frees every unit, channel and group; the system can be set up and initialised
// again.
Result SystemClose(Handle system);

// Before SystemInit only:
Result SystemSetSoftwareChannels(Handle system, int32_t count);  // 1..4096, default 32
Result SystemSetSoftwareFormat(Handle system, int32_t rate, int32_t format, int32_t outputChannels,
                               int32_t inputChannels, int32_t resampler);  // 44100, 1|2, 2, 0, 0
Result SystemSetSpeakerMode(Handle system, int32_t mode);                  // SPEAKERMODE_STEREO
Result SystemSetDSPBufferSize(Handle system, int32_t length, int32_t count);  // 44, 1..4096 (default 8)
Result SystemSetOutput(Handle system, int32_t outputType);  // default OUTPUT_PULSE
Result SystemSetDriver(Handle system, int32_t driver);      // index into the output's driver list

Result SystemGetSoftwareFormat(Handle system, int32_t& rate, int32_t& format, int32_t& outputChannels,
                               int32_t& inputChannels, int32_t& resampler, int32_t& bits);
Result SystemGetDSPBufferSize(Handle system, int32_t& length, int32_t& count);
Result SystemGetOutput(Handle system, int32_t& outputType);
Result SystemGetDriver(Handle system, int32_t& driver);

// Drivers of the current output type. The no-sound outputs list one driver.
Result SystemGetNumDrivers(Handle system, int32_t& count);
Result SystemGetDriverName(Handle system, int32_t driver, std::string& name);
Result SystemGetDriverCaps(Handle system, int32_t driver, int32_t& minRate, int32_t& maxRate);

// How the listing of the current output's drivers went. A server that does not answer within a few seconds
// (stopped, or hung) is left out: its output lists no drivers. So is one still being asked when the program
// is ending (see SetWaitsEndEarlyWhen), and one that takes no connection at all (its queue of clients is full).
// An output not listed yet reads as answered.
enum DriverListing : int32_t { LISTING_ANSWERED = 0, LISTING_NO_ANSWER = 1, LISTING_ENDING = 2, LISTING_NOT_TAKEN = 3 };
Result SystemGetDriverListing(Handle system, int32_t& listing);

// Waits on a sound server (listing its devices, opening a stream) end at once, as if it had not answered,
// while `ending` returns true: a program that has been asked to end is not held up by a stalled server.
// `ending` is called on the thread that waits.
void SetWaitsEndEarlyWhen(bool (*ending)());
// Calls to a sound server that were given up and still wait on it (tests wait for them to end).
int32_t GivenUpDeviceCallsRunning();

// Tests: from now on, systems list these drivers for a device output type (PulseAudio, ALSA, JACK) in
// place of the real devices; `active` false returns to the real devices.
struct DriverDescription {
  std::string name;
  int32_t minRate = 0;
  int32_t maxRate = 0;
};
void SetDriverListForTests(int32_t outputType, const std::vector<DriverDescription>& drivers, bool active);

// Starts the output and the mixer. `maxChannels` is checked (1..4096) and otherwise informational.
Result SystemInit(Handle system, int32_t maxChannels, int32_t flags);

// Holds the mixer between blocks (recursive; pair every lock with an unlock on the same thread).
Result SystemLockDSP(Handle system);
Result SystemUnlockDSP(Handle system);

// Per cent of real time spent mixing (dsp), in the output's own work (stream), in SystemUpdate
// (update), and their total.
Result SystemGetCPUUsage(Handle system, float& dsp, float& stream, float& update, float& total);

// Offline output: mixes exactly one block on the calling thread. Other outputs: nothing to do.
Result SystemUpdate(Handle system);

// Blocks mixed; device callbacks that found the ring short of mixed data (underruns); errors the device's
// stream reported; callbacks the device flagged as late (its own over- or underflow, "xruns").
Result SystemGetOutputStats(Handle system, int64_t& blocksMixed, int64_t& underruns, int64_t& deviceErrors,
                            int64_t& xruns);

// How far the mixer thread mixes ahead of what a device plays, and the device's period, in frames (0 without
// a device).
Result SystemGetOutputBuffering(Handle system, int64_t& ringFrames, int64_t& periodFrames);

// True while the device has stopped taking sound (its server went away, its stream failed); the mixer then
// goes on on its own real-time clock, as without sound.
Result SystemGetDeviceLost(Handle system, bool& lost);

// Device streams of this system that did not open within a few seconds, or did not stop within about a
// second when the output was stopped (their server stopped answering): they are given up, left to their
// library, and the start fails or the close goes on.
Result SystemGetDevicesGivenUp(Handle system, int32_t& count);

Result SystemGetMasterChannelGroup(Handle system, Handle& group);

// Creating objects (after SystemInit).
Result SystemCreateUnitByType(Handle system, int32_t type, Handle& unit);
Result SystemLoadPlugin(Handle system, const std::string& fileName, int32_t& pluginType, int32_t& index);
Result SystemCreateUnitByPlugin(Handle system, int32_t index, Handle& unit);
// The group's head unit feeds the master group's head until disconnected.
Result SystemCreateChannelGroup(Handle system, const std::string& name, Handle& group);
// Plays a unit on a channel: channelIndex -1 takes a free one. The channel starts in the master group,
// at volume 1, pan 0, frequency 44100.
Result SystemPlayUnit(Handle system, int32_t channelIndex, Handle unit, bool paused, Handle& channel);

// ---- Units --------------------------------------------------------------------------------------
Result UnitSetParameter(Handle unit, int32_t index, float value);
Result UnitGetParameter(Handle unit, int32_t index, float& value);
Result UnitGetNumParameters(Handle unit, int32_t& count);
Result UnitGetType(Handle unit, int32_t& type);
// A bypassed unit passes the sum of its inputs unchanged (its output level still applies).
Result UnitSetBypass(Handle unit, bool bypass);
Result UnitGetBypass(Handle unit, bool& bypass);
// An inactive unit outputs silence and does not pull its inputs. New units are active.
Result UnitSetActive(Handle unit, bool active);
Result UnitGetActive(Handle unit, bool& active);
// `input` becomes an input of `unit`, at level 1. Inputs are numbered in the order they were added.
Result UnitAddInput(Handle unit, Handle input);
Result UnitGetNumInputs(Handle unit, int32_t& count);
Result UnitGetNumOutputs(Handle unit, int32_t& count);
Result UnitGetInput(Handle unit, int32_t index, Handle& input);
Result UnitGetOutput(Handle unit, int32_t index, Handle& output);
Result UnitSetInputLevel(Handle unit, int32_t index, float level);
Result UnitGetInputLevel(Handle unit, int32_t index, float& level);
Result UnitSetOutputLevel(Handle unit, float level);
Result UnitGetOutputLevel(Handle unit, float& level);
// Removes every connection between the two units, in either direction.
Result UnitDisconnectFrom(Handle unit, Handle other);
// Clears the unit's inner state (filter memory, delay lines, oscillator phase).
Result UnitReset(Handle unit);
// Disconnects and frees the unit; a channel playing it goes silent, a channel chain drops it.
Result UnitRelease(Handle unit);

// ---- Channels -----------------------------------------------------------------------------------
Result ChannelSetPaused(Handle channel, bool paused);
Result ChannelGetPaused(Handle channel, bool& paused);
Result ChannelSetVolume(Handle channel, float volume);
Result ChannelGetVolume(Handle channel, float& volume);
Result ChannelSetFrequency(Handle channel, float hz);  // 0..(64 x 44100)
Result ChannelGetFrequency(Handle channel, float& hz);
Result ChannelSetPan(Handle channel, float pan);  // -1 left .. 1 right, equal-power
Result ChannelGetPan(Handle channel, float& pan);
Result ChannelSetChannelGroup(Handle channel, Handle group);
Result ChannelGetChannelGroup(Handle channel, Handle& group);
// Appends a unit to the channel's chain, which processes the resampled signal before volume and pan.
Result ChannelAddUnit(Handle channel, Handle unit);
// Volume x group volume, 0 while paused.
Result ChannelGetAudibility(Handle channel, float& audibility);
Result ChannelIsPlaying(Handle channel, bool& playing);
// Stops the channel; its handle becomes stale and the channel is free again.
Result ChannelStop(Handle channel);

// ---- Channel groups -----------------------------------------------------------------------------
// The group's volume scales its channels before they reach the head.
Result GroupSetVolume(Handle group, float volume);
Result GroupGetVolume(Handle group, float& volume);
Result GroupGetHead(Handle group, Handle& head);
Result GroupGetName(Handle group, std::string& name);
// Channels of a released group move to the master group. The master group cannot be released.
Result GroupRelease(Handle group);
// The newest `count` output values (0..kWaveHistoryFrames) of output channel `channel` (0 left,
// 1 right) of the group's head, oldest first. A group keeps its wave data only while something reads
// it: from its first read on (a read of 0 values starts it) until GroupStopWaveData. Before that, and
// for the blocks before it, it reads as silence.
Result GroupGetWaveData(Handle group, float* values, int32_t count, int32_t channel);
// Stops keeping the group's wave data and frees it; the next GroupGetWaveData starts again from silence.
Result GroupStopWaveData(Handle group);

}  // namespace mixer
