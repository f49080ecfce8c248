// Outputs: offline (SystemUpdate mixes), no sound (a clocked mixer thread that discards), and the
// devices (PulseAudio and ALSA through RtAudio, JACK through our own client). A device output has a mixer
// thread that mixes ahead, block by block under the lock, buffer-count x 44 frames ahead of what the device
// is playing; the device callback only copies from the ring and plays silence (counted as an underrun)
// when the ring runs empty.
#include <RtAudio.h>
#include <samplerate.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/sound/MixerCore.h"
#include "platform/sound/MixerDeviceStream.h"
#include "platform/sound/MixerDeviceWaits.h"

namespace mixer::core {

namespace {

constexpr auto kBlockTime = std::chrono::duration<double>(static_cast<double>(N) / kSampleRate);

// The device output at the system's bit depth.
inline float Quantise(float x, float steps) {
  x = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : (x == x ? x : 0.0f));
  return std::nearbyint(x * steps) / steps;
}

class OfflineOutput : public Output {
 public:
  bool Start() override { return true; }
  void Stop() override {}
};

class NoSoundOutput : public Output {
 public:
  explicit NoSoundOutput(System& s) : s_(s) {}
  ~NoSoundOutput() override { Stop(); }
  bool Start() override {
    stop_.store(false);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() override {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    PrepareMixerThread();
    auto next = Clock::now();
    while (!stop_.load()) {
      if (!s_.lock.TryLockFor(2000)) continue;  // held by the control side: try again (and see a stop)
      MixOneBlockLocked(s_);
      s_.lock.Unlock();
      next += std::chrono::duration_cast<Clock::duration>(kBlockTime);
      auto now = Clock::now();
      if (now - next > std::chrono::milliseconds(200)) next = now;  // fell far behind: do not catch up
      std::this_thread::sleep_until(next);
    }
  }
  System& s_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

RtAudio::Api ApiFor(int32_t outputType) {
  switch (outputType) {
    case OUTPUT_PULSE: return RtAudio::LINUX_PULSE;
    case OUTPUT_ALSA: return RtAudio::LINUX_ALSA;
    default: return RtAudio::UNSPECIFIED;  // JACK is played through our own client
  }
}

bool ApiCompiled(RtAudio::Api api) {
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  for (auto a : apis)
    if (a == api) return true;
  return false;
}

// ALSA reports every card it cannot find on standard error while devices are listed; the driver scan
// logs what it found itself, so those reports are dropped.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (lib == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&SilentAlsaError);
}

// The first of the local sockets a PulseAudio client looks for a server on where none is named; empty when
// none of them is there.
std::string DefaultPulseSocket() {
  std::vector<std::string> sockets;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != 0)
    sockets.push_back(std::string(runtime) + "/pulse/native");
  sockets.push_back("/run/user/" + std::to_string(getuid()) + "/pulse/native");
  sockets.push_back("/var/run/pulse/native");
  for (const auto& path : sockets) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return path;
  }
  return "";
}

const char* NamedPulseServer() {
  const char* server = std::getenv("PULSE_SERVER");
  return server != nullptr && *server != 0 ? server : nullptr;
}

// RtAudio lists a PulseAudio device whether or not a server runs; list it only when one can answer.
bool PulseServerReachable() { return NamedPulseServer() != nullptr || !DefaultPulseSocket().empty(); }

// The local socket of the server a client goes to: the one PULSE_SERVER names first ("unix:/path" or
// "/path"), or the default one; empty for a server elsewhere (or none).
std::string PulseServerSocket() {
  const char* named = NamedPulseServer();
  if (named == nullptr) return DefaultPulseSocket();
  std::string first = named;
  first = first.substr(0, first.find_first_of(" \t"));
  if (first.rfind("unix:", 0) == 0) first = first.substr(5);
  return !first.empty() && first[0] == '/' ? first : std::string();
}

// A server that has stopped taking its clients (a hung one, once as many wait as its queue holds) refuses
// every new one at once: the client library gives up and RtAudio lists nothing, with no word why. A
// connection that is not put in the queue tells it.
bool PulseServerTakesNoConnection() {
  const std::string path = PulseServerSocket();
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool full = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == EAGAIN;
  close(fd);
  return full;
}

// RtAudio's error callback carries no user data; device outputs compare against a start value. Warnings
// are counted as errors; anything worse means the stream has stopped.
std::atomic<int64_t> gStreamErrors{0};
std::atomic<int64_t> gStreamFailures{0};
void StreamError(RtAudioError::Type type, const std::string&) {
  gStreamErrors.fetch_add(1);
  if (type != RtAudioError::WARNING && type != RtAudioError::DEBUG_WARNING) gStreamFailures.fetch_add(1);
}

// A device that has not asked for sound for this long while the ring is full has stopped (its server went
// away, or stopped answering). Only time the mixer thread was awake counts, so a machine waking from sleep
// is not taken for it. A server may take a second or two to start a stream (it wakes its sink, or fills a
// buffer of its own first) and may be late for a moment on a busy machine: neither is a loss.
constexpr auto kDeviceLostAfter = std::chrono::seconds(2);
// Until the device has played for a while (asked for a second of sound over at least a second) it is still
// starting, and is given this long. A JACK server calls its clients every period from the moment they are
// activated: it has no start of its own.
constexpr auto kStartingDeviceLostAfter = std::chrono::seconds(10);
constexpr auto kPlayedForStart = std::chrono::seconds(1);
constexpr auto kLongestCountedWait = std::chrono::milliseconds(20);
// A device whose every write fails has stopped too (a PulseAudio server that went away fails each write at
// once, so the device asks for sound without end): this many periods in a row with an error, where a
// passing underrun gives one or two.
constexpr uint64_t kFailedPeriodsForLoss = 32;
// Stopping and closing a stream waits for its server; one that does not answer within about a second is
// given up, so that nothing waits on it without end. A server that took longer than that to open the
// stream (a very busy machine) is given twice its opening time, up to a few seconds.
constexpr auto kStopDeadline = std::chrono::seconds(1);
constexpr auto kLongestStopDeadline = std::chrono::seconds(5);

double SecondsSince(int64_t ticks) {
  return static_cast<double>(Ticks(Clock::now()) - ticks) * Clock::period::num / Clock::period::den;
}

// PulseAudio and ALSA through RtAudio.
class RtAudioDevice : public StreamDevice {
 public:
  RtAudioDevice(RtAudio::Api api, DeviceStream& stream) : api_(api), stream_(stream) {}

  // The stream is opened through its server, which may have stopped answering: the open is given up after
  // a few seconds. The RtAudio object then stays with the open's thread, which frees it (closing the stream,
  // should it open after all) once the open ends. (Starting an open stream does not wait on the server.)
  OpenResult Open(const DriverInfo& driver, int32_t rate, unsigned int& frames) override {
    struct Opening {
      std::shared_ptr<RtAudio> dac;
      RtAudio::StreamParameters params;
      RtAudio::StreamOptions options;
      unsigned int rate = 0;
      unsigned int frames = 0;
      bool opened = false;
    };
    auto o = std::make_shared<Opening>();
    try {
      o->dac = std::make_shared<RtAudio>(api_);
    } catch (const RtAudioError&) {
      return OpenResult::Failed;
    }
    o->dac->showWarnings(false);
    o->params.deviceId = driver.deviceId;
    o->params.nChannels = 2;
    o->options.streamName = "Korvil";
    o->rate = static_cast<unsigned int>(rate);
    o->frames = frames;
    errorBase_ = gStreamErrors.load();
    failureBase_ = gStreamFailures.load();
    errorsAtLastCallback_ = errorBase_;
    // the callback is not called before the stream starts, which only an open that ended in time does
    auto open = [o, self = this] {
      try {
        o->dac->openStream(&o->params, nullptr, RTAUDIO_FLOAT32, o->rate, &o->frames, &Callback, self, &o->options,
                           &StreamError);
        o->opened = true;
      } catch (const RtAudioError&) {
      }
    };
    if (CallWithDeadline(open, kStreamOpenDeadline) != WaitEnd::Done) return OpenResult::GivenUp;
    if (!o->opened) return OpenResult::Failed;
    dac_ = o->dac;
    frames = o->frames;
    return OpenResult::Opened;
  }

  bool Start() override {
    try {
      dac_->startStream();
    } catch (const RtAudioError&) {
      return false;
    }
    return true;
  }

  CloseResult Close() override {
    if (!dac_) return CloseResult::Closed;
    try {
      // Abort rather than stop: stopping waits for the device to take the last buffer, and a server that
      // has gone away never takes it.
      if (dac_->isStreamRunning()) dac_->abortStream();
      if (dac_->isStreamOpen()) dac_->closeStream();
    } catch (const RtAudioError&) {
      return CloseResult::Failed;
    }
    return CloseResult::Closed;
  }

  int64_t Errors() const override { return gStreamErrors.load() - errorBase_; }
  bool Failed() const override {
    return gStreamFailures.load() != failureBase_ || writesFailing_.load(std::memory_order_acquire);
  }
  bool StartsAtOnce() const override { return false; }

 private:
  static int Callback(void* outputBuffer, void*, unsigned int nFrames, double, RtAudioStreamStatus status,
                      void* userData) {
    auto* self = static_cast<RtAudioDevice*>(userData);
    DeviceStream& d = self->stream_;
    auto* out = static_cast<float*>(outputBuffer);
    if (!d.givenUp.load(std::memory_order_acquire)) {
      if (status != 0) d.xruns.fetch_add(1, std::memory_order_relaxed);
      if (self->CountFailedPeriod()) {
        // Stop the stream from here: the library's thread then waits instead of failing write after write
        // at full speed.
        self->writesFailing_.store(true, std::memory_order_release);
        std::memset(out, 0, sizeof(float) * 2 * nFrames);
        return 2;
      }
    }
    PlayFromRing(d, out, out + 1, 2, nFrames);
    return 0;
  }

  // Whether the writes of the last periods all failed: the errors reported between two callbacks belong
  // to the write of the period before.
  bool CountFailedPeriod() {
    const int64_t errors = gStreamErrors.load(std::memory_order_relaxed);
    failedPeriods_ = errors != errorsAtLastCallback_ ? failedPeriods_ + 1 : 0;
    errorsAtLastCallback_ = errors;
    return failedPeriods_ >= kFailedPeriodsForLoss;
  }

  const RtAudio::Api api_;
  DeviceStream& stream_;
  std::shared_ptr<RtAudio> dac_;
  int64_t errorBase_ = 0;
  int64_t failureBase_ = 0;
  int64_t errorsAtLastCallback_ = 0;  // the callback's own
  uint64_t failedPeriods_ = 0;        // in a row; the callback's own
  std::atomic<bool> writesFailing_{false};
};

// Plays the mix through a device. A device that cannot run at 44100 Hz (a JACK server runs at its own
// rate) is opened at its own rate and the mix is resampled on the mixer thread, never in the callback.
class DeviceOutput : public Output {
 public:
  explicit DeviceOutput(System& s) : s_(s), steps_(s.format == FORMAT_PCM8 ? 127.0f : 32767.0f) {}
  ~DeviceOutput() override { Stop(); }

  bool Start() override {
    const auto& list = s_.drivers[static_cast<size_t>(s_.outputType)];
    if (s_.driver < 0 || s_.driver >= static_cast<int32_t>(list.size())) return false;
    const DriverInfo& driver = list[static_cast<size_t>(s_.driver)];
    deviceRate_ = driver.playRate > 0 ? driver.playRate : kSampleRate;
    if (deviceRate_ != kSampleRate && !MakeResampler()) return false;
    auto stream = std::make_shared<DeviceStream>();
    stream->device = s_.outputType == OUTPUT_JACK ? MakeJackDevice(*stream) : MakeRtAudioDevice(s_.outputType, *stream);
    if (!stream->device) return false;
    unsigned int frames = 256;  // the period asked for; the device answers with its own
    const auto openedFrom = Clock::now();
    switch (stream->device->Open(driver, deviceRate_, frames)) {
      case OpenResult::Opened: break;
      case OpenResult::Failed: return false;
      case OpenResult::GivenUp: ++s_.devicesGivenUp; return false;
    }
    openTime_ = Clock::now() - openedFrom;
    stream_ = std::move(stream);
    // The mixer stays the chosen buffers ahead of what the device plays, the period the device is
    // playing included (the buffer setting is the whole delay), but never less than one of the device's
    // own periods and a block (the device decides its period; JACK's is the server's): then each callback
    // finds its whole period mixed, with a block to spare for the mixer thread's own lateness. Counted in
    // device frames.
    period_ = frames;
    const uint64_t period = std::max<uint64_t>(frames, blockOut_);
    const uint64_t least = (period + blockOut_ + blockOut_ - 1) / blockOut_ * blockOut_;
    const uint64_t buffers = static_cast<uint64_t>(std::max(2, s_.bufferCount));
    ahead_ = std::max<uint64_t>(buffers * blockOut_, least);
    // room for what is mixed ahead, the period being played and the block being written
    stream_->capacity = ahead_ + period + blockOut_;
    stream_->ring.assign(stream_->capacity * 2, 0.0f);
    stop_.store(false);
    thread_ = std::thread([this] { Run(); });
    // let the mixer fill the ring before the device asks for it
    auto until = Clock::now() + std::chrono::milliseconds(500);
    while (!MixedAhead() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto startedFrom = Clock::now();
    if (!stream_->device->Start()) {
      Stop();
      return false;
    }
    openTime_ += Clock::now() - startedFrom;
    started_.store(true);
    return true;
  }

  int64_t StreamErrors() const override { return stream_ ? stream_->device->Errors() : 0; }
  int64_t Underruns() const override { return stream_ ? stream_->underruns.load() : 0; }
  int64_t Xruns() const override { return stream_ ? stream_->xruns.load() : 0; }
  int64_t RingFrames() const override { return static_cast<int64_t>(ahead_); }
  int64_t PeriodFrames() const override { return period_; }

  void Stop() override {
    if (stream_) CloseOrGiveUp();
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (stream_) {
      s_.underruns.fetch_add(stream_->underruns.load());
      s_.xruns.fetch_add(stream_->xruns.load());
      stream_.reset();
    }
    if (resampler_ != nullptr) resampler_ = src_delete(resampler_);
  }

 private:
  // The stream is stopped and closed on a thread of its own, waited for until the deadline. A server that
  // does not answer by then (stopped, or hung) keeps that thread waiting: the stream is given up and stays
  // with that thread, with everything its callback reads, and the shutdown goes on.
  void CloseOrGiveUp() {
    std::shared_ptr<DeviceStream> stream = stream_;
    std::thread closer([stream] {
      stream->closeResult = stream->device->Close();
      if (stream->closeResult == CloseResult::LetGo) KeepForever(stream);
      stream->closed.store(true, std::memory_order_release);
    });
    const auto until = Clock::now() + std::clamp<Clock::duration>(2 * openTime_, kStopDeadline, kLongestStopDeadline);
    while (!stream->closed.load(std::memory_order_acquire) && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool closed = stream->closed.load(std::memory_order_acquire);
    if (closed) closer.join();
    else closer.detach();
    if (closed && stream->closeResult == CloseResult::Closed) return;
    s_.deviceErrors.fetch_add(1);
    if (closed && stream->closeResult == CloseResult::Failed) return;
    stream->givenUp.store(true, std::memory_order_release);
    s_.devicesGivenUp.fetch_add(1);
  }

  bool MakeResampler() {
    int error = 0;
    resampler_ = src_new(SRC_SINC_FASTEST, 2, &error);
    if (resampler_ == nullptr) return false;
    ratio_ = static_cast<double>(deviceRate_) / kSampleRate;
    // what one block can give after resampling, with room for the converter's own rounding
    blockOut_ = static_cast<uint64_t>(std::ceil(N * ratio_)) + 8;
    interleaved_.assign(static_cast<size_t>(N) * 2, 0.0f);
    resampled_.assign(blockOut_ * 2, 0.0f);
    return true;
  }

  // Where the device is playing now, in device frames: a callback takes a whole period at once, which
  // then plays out at the device's rate until the next callback. Never past what has been taken.
  uint64_t PlayPosition() const {
    const DeviceStream& d = *stream_;
    for (;;) {
      const uint64_t seen = d.callbacks.load(std::memory_order_acquire);
      const uint64_t read = d.read.load(std::memory_order_acquire);
      const uint64_t taken = d.lastTaken.load(std::memory_order_relaxed);
      const int64_t at = d.lastCallbackAt.load(std::memory_order_relaxed);
      if (d.callbacks.load(std::memory_order_acquire) != seen) continue;  // a callback came meanwhile
      if (seen == 0) return read;
      const double played = std::max(0.0, SecondsSince(at)) * deviceRate_;
      return read - taken + std::min<uint64_t>(taken, static_cast<uint64_t>(played));
    }
  }

  // Mixed far enough ahead of the device, or the ring has no room for another block.
  bool MixedAhead() const {
    const DeviceStream& d = *stream_;
    const uint64_t w = d.write.load(std::memory_order_acquire);
    if (w - d.read.load(std::memory_order_acquire) + blockOut_ > d.capacity) return true;
    const uint64_t playing = PlayPosition();
    return w > playing && w - playing >= ahead_;
  }

  bool DeviceFailed() const { return stream_->device->Failed(); }

  // The device has played for a while: it asked for a second of sound, over at least a second.
  bool DevicePlayed() const {
    const DeviceStream& d = *stream_;
    if (d.device->StartsAtOnce()) return true;
    if (d.asked.load(std::memory_order_acquire) < static_cast<uint64_t>(deviceRate_)) return false;
    const int64_t first = d.firstCallbackAt.load(std::memory_order_relaxed);
    const int64_t last = d.lastCallbackAt.load(std::memory_order_relaxed);
    return std::chrono::duration<double>(Clock::duration(last - first)) >= kPlayedForStart;
  }

  void Run() {
    PrepareMixerThread();
    uint64_t seenCallbacks = stream_->callbacks.load();
    Clock::duration stalled{0};
    auto lastLook = Clock::now();
    auto next = Clock::now();
    bool lost = false;
    bool played = DevicePlayed();
    while (!stop_.load()) {
      const auto now = Clock::now();
      const uint64_t callbacks = stream_->callbacks.load(std::memory_order_acquire);
      if (callbacks != seenCallbacks) {
        seenCallbacks = callbacks;
        stalled = Clock::duration{0};
        played = played || DevicePlayed();
        if (lost && !DeviceFailed()) {
          lost = false;  // the device asks for sound again
          s_.deviceLost.store(false);
        }
      }
      if (!lost && MixedAhead()) {
        // the wait for a device still starting is no stall
        if (started_.load()) stalled += std::min<Clock::duration>(now - lastLook, kLongestCountedWait);
        lastLook = now;
        if (DeviceFailed() || stalled > (played ? kDeviceLostAfter : kStartingDeviceLostAfter)) {
          // Nobody takes the sound any more: mix on our own clock as the no-sound output does, so that
          // the wave history (and everything waiting on it) goes on.
          lost = true;
          s_.deviceLost.store(true);
          next = now;
        } else {
          // until about a quarter block has played: the next block is then mixed close to when it is
          // due, so that what changed meanwhile (a new note) is heard as early as the buffers allow
          std::this_thread::sleep_for(std::chrono::microseconds(250));
          continue;
        }
      }
      lastLook = now;
      if (!s_.lock.TryLockFor(2000)) continue;
      MixOneBlockLocked(s_);
      if (!lost) WriteBlock();
      s_.lock.Unlock();
      if (lost) {
        next += std::chrono::duration_cast<Clock::duration>(kBlockTime);
        if (Clock::now() - next > std::chrono::milliseconds(200)) next = Clock::now();
        std::this_thread::sleep_until(next);
      }
    }
  }

  // The last block into the ring, resampled to the device's rate where it has its own, and quantised
  // last so that what the device plays lies on the chosen bit depth's grid.
  void WriteBlock() {
    DeviceStream& d = *stream_;
    const float* from = nullptr;
    uint64_t frames = N;
    if (resampler_ != nullptr) {
      for (int n = 0; n < N; ++n) {
        interleaved_[static_cast<size_t>(n) * 2] = s_.lastOut.l[n];
        interleaved_[static_cast<size_t>(n) * 2 + 1] = s_.lastOut.r[n];
      }
      SRC_DATA data{};
      data.data_in = interleaved_.data();
      data.input_frames = N;
      data.data_out = resampled_.data();
      data.output_frames = static_cast<long>(blockOut_);
      data.src_ratio = ratio_;
      if (src_process(resampler_, &data) != 0) return;
      from = resampled_.data();
      frames = static_cast<uint64_t>(data.output_frames_gen);
    }
    uint64_t w = d.write.load(std::memory_order_relaxed);
    for (uint64_t n = 0; n < frames; ++n) {
      size_t at = static_cast<size_t>((w + n) % d.capacity) * 2;
      const float l = from != nullptr ? from[n * 2] : s_.lastOut.l[n];
      const float r = from != nullptr ? from[n * 2 + 1] : s_.lastOut.r[n];
      d.ring[at] = Quantise(l, steps_);
      d.ring[at + 1] = Quantise(r, steps_);
    }
    d.write.store(w + frames, std::memory_order_release);
  }

  System& s_;
  int32_t deviceRate_ = kSampleRate;
  SRC_STATE* resampler_ = nullptr;  // only where the device runs at its own rate
  double ratio_ = 1.0;
  uint64_t blockOut_ = N;            // device frames one block gives at most
  std::vector<float> interleaved_;   // the block handed to the resampler
  std::vector<float> resampled_;     // and what it gave back
  uint64_t ahead_ = 0;       // device frames mixed ahead of the play position; set before the thread starts
  int64_t period_ = 0;       // the device's frames per callback
  Clock::duration openTime_{0};  // what opening and starting the stream took
  const float steps_;
  std::shared_ptr<DeviceStream> stream_;  // set before the mixer thread starts
  std::atomic<bool> started_{false};  // the device's stream is running
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct TestDrivers {
  std::mutex mutex;
  std::array<bool, 9> active{};
  std::array<std::vector<DriverInfo>, 9> lists;
};
TestDrivers& TheTestDrivers() {
  static TestDrivers t;
  return t;
}

// The output's devices as RtAudio lists them. Owns all it touches: it may run on after its caller has
// stopped waiting for it.
std::vector<DriverInfo> ProbeDevices(RtAudio::Api api) {
  std::vector<DriverInfo> list;
  try {
    RtAudio probe(api);
    probe.showWarnings(false);
    unsigned int count = probe.getDeviceCount();
    for (unsigned int i = 0; i < count; ++i) {
      RtAudio::DeviceInfo info = probe.getDeviceInfo(i);
      if (!info.probed || info.outputChannels < 1) continue;
      DriverInfo d;
      d.name = info.name;
      d.deviceId = i;
      for (unsigned int rate : info.sampleRates) {
        int32_t r = static_cast<int32_t>(rate);
        if (d.minRate == 0 || r < d.minRate) d.minRate = r;
        if (r > d.maxRate) d.maxRate = r;
      }
      d.playRate = PlayRate(info.sampleRates, static_cast<int32_t>(info.preferredSampleRate));
      list.push_back(d);
    }
  } catch (const RtAudioError&) {
    // an output that cannot be asked has no drivers
  }
  return list;
}

}  // namespace

int32_t PlayRate(const std::vector<unsigned int>& rates, int32_t preferred) {
  int32_t best = 0;
  for (unsigned int rate : rates) {
    const int32_t r = static_cast<int32_t>(rate);
    if (r == kSampleRate) return kSampleRate;
    if (r > kSampleRate && (best == 0 || r < best)) best = r;
  }
  if (preferred > kSampleRate) {
    for (unsigned int rate : rates)
      if (static_cast<int32_t>(rate) == preferred) return preferred;
  }
  return best;
}

std::vector<DriverInfo> ListDrivers(int32_t outputType) {
  {
    TestDrivers& t = TheTestDrivers();
    std::lock_guard<std::mutex> guard(t.mutex);
    if (outputType >= 0 && outputType < 9 && t.active[static_cast<size_t>(outputType)])
      return t.lists[static_cast<size_t>(outputType)];
  }
  std::vector<DriverInfo> list;
  if (outputType == OUTPUT_NOSOUND) {
    list.push_back({"No sound", kSampleRate, kSampleRate, 0, kSampleRate});
    return list;
  }
  if (outputType == OUTPUT_NOSOUND_NRT) {
    list.push_back({"Offline (no sound)", kSampleRate, kSampleRate, 0, kSampleRate});
    return list;
  }
  if (outputType == OUTPUT_JACK) return ListJackDrivers();
  RtAudio::Api api = ApiFor(outputType);
  if (!ApiCompiled(api)) return list;
  if (outputType == OUTPUT_PULSE && !PulseServerReachable()) return list;
  QuietAlsa();
  // A PulseAudio server that has stopped answering would hold the listing for half a minute, and so would
  // ALSA, whose default device goes to it (RtAudio asks that device first, for the count as for each
  // device): after a few seconds the output is left out.
  if (outputType == OUTPUT_PULSE || outputType == OUTPUT_ALSA) {
    const uint64_t leftOutBefore = ListingsLeftOut().count;
    std::vector<DriverInfo> found = ListWithDeadline(outputType, [api] { return ProbeDevices(api); });
    if (outputType == OUTPUT_PULSE && found.empty() && ListingsLeftOut().count == leftOutBefore &&
        PulseServerTakesNoConnection())
      NoteListingLeftOut(WaitEnd::NotTaken);
    return found;
  }
  return ProbeDevices(api);
}

void KeepForever(std::shared_ptr<DeviceStream> stream) {
  static auto* mutex = new std::mutex;
  static auto* kept = new std::vector<std::shared_ptr<DeviceStream>>;
  std::lock_guard<std::mutex> guard(*mutex);
  kept->push_back(std::move(stream));
}

std::unique_ptr<StreamDevice> MakeRtAudioDevice(int32_t outputType, DeviceStream& stream) {
  const RtAudio::Api api = ApiFor(outputType);
  if (!ApiCompiled(api)) return nullptr;
  return std::make_unique<RtAudioDevice>(api, stream);
}

std::unique_ptr<Output> MakeOutput(System& s) {
  switch (s.outputType) {
    case OUTPUT_NOSOUND_NRT: return std::make_unique<OfflineOutput>();
    case OUTPUT_NOSOUND: return std::make_unique<NoSoundOutput>(s);
    default: return std::make_unique<DeviceOutput>(s);
  }
}

}  // namespace mixer::core

namespace mixer {

void SetDriverListForTests(int32_t outputType, const std::vector<DriverDescription>& drivers, bool active) {
  if (outputType != OUTPUT_PULSE && outputType != OUTPUT_ALSA && outputType != OUTPUT_JACK) return;
  core::TestDrivers& t = core::TheTestDrivers();
  std::lock_guard<std::mutex> guard(t.mutex);
  const size_t i = static_cast<size_t>(outputType);
  t.active[i] = active;
  t.lists[i].clear();
  uint32_t id = 0;
  for (const auto& d : drivers) {
    // a test driver offers every rate of its range
    std::vector<unsigned int> rates = {static_cast<unsigned int>(d.minRate), static_cast<unsigned int>(d.maxRate)};
    if (d.minRate <= kSampleRate && kSampleRate <= d.maxRate) rates.push_back(kSampleRate);
    t.lists[i].push_back({d.name, d.minRate, d.maxRate, id++, core::PlayRate(rates, d.maxRate)});
  }
}

}  // namespace mixer
