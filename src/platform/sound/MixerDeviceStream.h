#pragma once
// A device output's stream: the ring the mixer thread fills and the device's callback plays from, the
// counters both sides keep, and the device end that opens, starts and closes it on its own library
// (RtAudio for PulseAudio and ALSA, our JACK client for JACK).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sound/MixerCore.h"

namespace mixer::core {

using Clock = std::chrono::steady_clock;

inline int64_t Ticks(Clock::time_point t) { return t.time_since_epoch().count(); }

enum class OpenResult { Opened, Failed, GivenUp };  // given up: the server did not answer in time
enum class CloseResult { Closed, Failed, LetGo };

struct DeviceStream;

// The device end of a stream. Its callback plays through PlayFromRing, and reads nothing but its stream.
class StreamDevice {
 public:
  virtual ~StreamDevice() = default;
  // Opens the device for stereo output at `rate` Hz; `frames` holds the period asked for and gets the
  // device's own. Nothing of it stays open when it is not opened.
  virtual OpenResult Open(const DriverInfo& driver, int32_t rate, unsigned int& frames) = 0;
  // Starts asking for sound (the ring is filled by then).
  virtual bool Start() = 0;
  // Stops and closes the stream. It may wait for the server, so it runs on a thread of its own.
  virtual CloseResult Close() = 0;
  // Errors the device reported since the open.
  virtual int64_t Errors() const = 0;
  // The stream has stopped for good (its server went away, or every write fails).
  virtual bool Failed() const = 0;
  // The device asks for sound from the moment it starts, with no start-up of its own (JACK).
  virtual bool StartsAtOnce() const = 0;
};

// What the device's callback reads: the ring the mixer thread fills and the counters both sides keep. It
// outlives the output that made it: the thread that closes the stream holds it until the close has ended,
// so that a stream given up while its server does not answer (and whose library thread may call back, or
// return from the write it hangs in, at any time) still finds it.
struct DeviceStream {
  std::unique_ptr<StreamDevice> device;
  uint64_t capacity = 0;     // device frames; set before the mixer thread starts
  std::vector<float> ring;   // interleaved stereo
  std::atomic<uint64_t> write{0};
  std::atomic<uint64_t> read{0};
  std::atomic<uint64_t> callbacks{0};
  std::atomic<uint64_t> asked{0};            // frames the device asked for, in all
  std::atomic<uint64_t> lastTaken{0};        // frames the last callback took
  std::atomic<int64_t> firstCallbackAt{0};   // steady clock ticks
  std::atomic<int64_t> lastCallbackAt{0};
  std::atomic<int64_t> underruns{0};
  std::atomic<int64_t> xruns{0};
  std::atomic<bool> givenUp{false};  // nobody reads the ring any more: the callback plays silence
  std::atomic<bool> closed{false};   // the closing thread has done its work
  CloseResult closeResult = CloseResult::Closed;  // and how it ended (read once `closed` is set)
};

// Streams let go without a close: freeing one would close it, the very thing that could not be done.
// Kept for the rest of the run, not even freed at exit.
void KeepForever(std::shared_ptr<DeviceStream> stream);

// The device's callback: `frames` frames from the ring into its buffers (`step` floats apart), silence for
// what the ring does not hold (an underrun) or for a stream given up.
inline void PlayFromRing(DeviceStream& d, float* left, float* right, size_t step, uint64_t frames) {
  if (d.givenUp.load(std::memory_order_acquire)) {
    for (uint64_t i = 0; i < frames; ++i) left[i * step] = right[i * step] = 0.0f;
    return;
  }
  const uint64_t r = d.read.load(std::memory_order_relaxed);
  const uint64_t available = d.write.load(std::memory_order_acquire) - r;
  const uint64_t take = std::min<uint64_t>(available, frames);
  for (uint64_t i = 0; i < take; ++i) {
    const size_t at = static_cast<size_t>((r + i) % d.capacity) * 2;
    left[i * step] = d.ring[at];
    right[i * step] = d.ring[at + 1];
  }
  if (take < frames) {
    for (uint64_t i = take; i < frames; ++i) left[i * step] = right[i * step] = 0.0f;
    d.underruns.fetch_add(1, std::memory_order_relaxed);
  }
  const int64_t now = Ticks(Clock::now());
  if (d.callbacks.load(std::memory_order_relaxed) == 0) d.firstCallbackAt.store(now, std::memory_order_relaxed);
  d.lastTaken.store(take, std::memory_order_relaxed);
  d.lastCallbackAt.store(now, std::memory_order_relaxed);
  d.asked.fetch_add(frames, std::memory_order_relaxed);
  d.read.store(r + take, std::memory_order_release);
  d.callbacks.fetch_add(1, std::memory_order_release);
}

// The device ends: PulseAudio and ALSA through RtAudio (nullptr when this build of RtAudio lacks the
// output), and JACK through our own client.
std::unique_ptr<StreamDevice> MakeRtAudioDevice(int32_t outputType, DeviceStream& stream);
std::unique_ptr<StreamDevice> MakeJackDevice(DeviceStream& stream);
// The JACK server's outputs: one per client that takes sound (its audio input ports), at the server's rate.
std::vector<DriverInfo> ListJackDrivers();

}  // namespace mixer::core
