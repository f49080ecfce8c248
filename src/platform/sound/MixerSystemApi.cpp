// The system calls: set-up before initialisation, the object pools, drivers, the lock and statistics.
#include <algorithm>
#include <cmath>

#include "platform/sound/MixerCore.h"
#include "platform/sound/MixerDeviceWaits.h"
#include "platform/sound/MixerObjects.h"

namespace mixer {

using namespace core;

namespace {

std::mutex& SystemsMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::unique_ptr<System>>& Systems() {
  static auto* systems = new std::vector<std::unique_ptr<System>>();
  return *systems;
}

System* Sys(Handle h) { return static_cast<System*>(LookUp(h, Kind::System)); }

bool ValidOutputType(int32_t t) {
  return t == OUTPUT_NOSOUND || t == OUTPUT_NOSOUND_NRT || t == OUTPUT_PULSE || t == OUTPUT_ALSA ||
         t == OUTPUT_JACK;
}

const std::vector<DriverInfo>& Drivers(System& s) {
  size_t t = static_cast<size_t>(s.outputType);
  if (!s.driversListed[t]) {
    const uint64_t leftOutBefore = ListingsLeftOut().count;
    s.drivers[t] = ListDrivers(s.outputType);
    const LeftOutListings leftOut = ListingsLeftOut();
    s.driverListing[t] = leftOut.count == leftOutBefore        ? LISTING_ANSWERED
                         : leftOut.lastEnd == WaitEnd::Ending   ? LISTING_ENDING
                         : leftOut.lastEnd == WaitEnd::NotTaken ? LISTING_NOT_TAKEN
                                                                : LISTING_NO_ANSWER;
    s.driversListed[t] = true;
  }
  return s.drivers[t];
}

// The driver entry of the system's output, or nullptr for a driver it does not have.
const DriverInfo* DriverAt(System& s, int32_t driver) {
  const auto& list = Drivers(s);
  if (driver < 0 || driver >= static_cast<int32_t>(list.size())) return nullptr;
  return &list[static_cast<size_t>(driver)];
}

// A set-up value that may only change before initialisation.
template <class Apply>
Result BeforeInit(Handle system, Apply apply) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (s->initialised) return ERR_INITIALIZED;
  return apply(*s);
}

// Frees the pools; every handle made on the system becomes invalid.
void FreeObjects(System& s) {
  for (auto& c : s.channels)
    if (c->handle != 0) UnregisterObject(c->handle), c->handle = 0;
  for (auto& g : s.groups)
    if (g->handle != 0) UnregisterObject(g->handle), g->handle = 0;
  for (auto& u : s.units)
    if (u->handle != 0) UnregisterObject(u->handle), u->handle = 0;
  s.liveChannels.clear();
  s.liveGroups.clear();
  s.freeUnits.clear();
  s.freeConns.clear();
  s.freeGroups.clear();
  s.units.clear();
  s.channels.clear();
  s.groups.clear();
  s.conns.clear();
  s.master = nullptr;
}

}  // namespace

Result SystemCreate(Handle& system) {
  system = 0;
  auto s = std::make_unique<System>();
  Handle h = RegisterObject(Kind::System, s.get());
  if (h == 0) return ERR_TOO_MANY_OBJECTS;
  s->handle = h;
  std::lock_guard<std::mutex> guard(SystemsMutex());
  Systems().push_back(std::move(s));
  system = h;
  return OK;
}

Result SystemClose(Handle system) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (!s->initialised) return OK;
  if (s->output) s->output->Stop();  // the mixer thread has ended after this
  s->output.reset();
  s->lock.Lock();
  FreeObjects(*s);
  s->initialised = false;
  s->lock.Unlock();
  return OK;
}

Result SystemRelease(Handle system) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  SystemClose(system);
  UnregisterObject(system);
  std::lock_guard<std::mutex> guard(SystemsMutex());
  auto& all = Systems();
  all.erase(std::remove_if(all.begin(), all.end(), [s](const auto& p) { return p.get() == s; }), all.end());
  return OK;
}

Result SystemSetSoftwareChannels(Handle system, int32_t count) {
  return BeforeInit(system, [&](System& s) {
    if (count < 1 || count > 4096) return ERR_INVALID_PARAM;
    s.softwareChannels = count;
    return OK;
  });
}

Result SystemSetSoftwareFormat(Handle system, int32_t rate, int32_t format, int32_t outputChannels,
                               int32_t inputChannels, int32_t resampler) {
  return BeforeInit(system, [&](System& s) {
    if (format != FORMAT_PCM8 && format != FORMAT_PCM16) return ERR_INVALID_PARAM;
    if (rate != kSampleRate || outputChannels != 2 || inputChannels != 0 || resampler != 0) return ERR_UNSUPPORTED;
    s.format = format;
    return OK;
  });
}

Result SystemGetSoftwareFormat(Handle system, int32_t& rate, int32_t& format, int32_t& outputChannels,
                               int32_t& inputChannels, int32_t& resampler, int32_t& bits) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  rate = kSampleRate;
  format = s->format;
  outputChannels = 2;
  inputChannels = 0;
  resampler = 0;
  bits = s->format == FORMAT_PCM8 ? 8 : 16;
  return OK;
}

Result SystemSetSpeakerMode(Handle system, int32_t mode) {
  return BeforeInit(system, [&](System&) { return mode == SPEAKERMODE_STEREO ? OK : ERR_UNSUPPORTED; });
}

Result SystemSetDSPBufferSize(Handle system, int32_t length, int32_t count) {
  return BeforeInit(system, [&](System& s) {
    if (length != kBlockFrames || count < 1 || count > 4096) return ERR_INVALID_PARAM;
    s.bufferCount = count;
    return OK;
  });
}

Result SystemGetDSPBufferSize(Handle system, int32_t& length, int32_t& count) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  length = kBlockFrames;
  count = s->bufferCount;
  return OK;
}

Result SystemSetOutput(Handle system, int32_t outputType) {
  return BeforeInit(system, [&](System& s) {
    if (!ValidOutputType(outputType)) return ERR_INVALID_PARAM;
    s.outputType = outputType;
    s.driver = 0;
    return OK;
  });
}

Result SystemGetOutput(Handle system, int32_t& outputType) {
  System* s = Sys(system);
  outputType = s != nullptr ? s->outputType : 0;
  return s != nullptr ? OK : ERR_INVALID_HANDLE;
}

Result SystemSetDriver(Handle system, int32_t driver) {
  return BeforeInit(system, [&](System& s) {
    if (DriverAt(s, driver) == nullptr) return ERR_OUTPUT_DRIVER;
    s.driver = driver;
    return OK;
  });
}

Result SystemGetDriver(Handle system, int32_t& driver) {
  System* s = Sys(system);
  driver = s != nullptr ? s->driver : 0;
  return s != nullptr ? OK : ERR_INVALID_HANDLE;
}

Result SystemGetNumDrivers(Handle system, int32_t& count) {
  count = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  count = static_cast<int32_t>(Drivers(*s).size());
  return OK;
}

Result SystemGetDriverName(Handle system, int32_t driver, std::string& name) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  const DriverInfo* d = DriverAt(*s, driver);
  if (d == nullptr) return ERR_OUTPUT_DRIVER;
  name = d->name;
  return OK;
}

Result SystemGetDriverListing(Handle system, int32_t& listing) {
  listing = LISTING_ANSWERED;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  const size_t t = static_cast<size_t>(s->outputType);
  if (s->driversListed[t]) listing = s->driverListing[t];
  return OK;
}

Result SystemGetDriverCaps(Handle system, int32_t driver, int32_t& minRate, int32_t& maxRate) {
  minRate = maxRate = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  const DriverInfo* d = DriverAt(*s, driver);
  if (d == nullptr) return ERR_OUTPUT_DRIVER;
  minRate = d->minRate;
  maxRate = d->maxRate;
  return OK;
}

Result SystemInit(Handle system, int32_t maxChannels, int32_t flags) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (s->initialised) return ERR_INITIALIZED;
  if (maxChannels < 1 || maxChannels > 4096) return ERR_INVALID_PARAM;
  if (s->driver >= static_cast<int32_t>(Drivers(*s).size())) return ERR_OUTPUT_DRIVER;
  s->lock.Lock();
  BuildPools(*s);
  s->initialised = true;
  s->lock.Unlock();
  s->output = MakeOutput(*s);
  if (!s->output || !s->output->Start()) {
    s->output.reset();
    s->lock.Lock();
    FreeObjects(*s);
    s->initialised = false;
    s->lock.Unlock();
    return ERR_OUTPUT_INIT;
  }
  return OK;
}

Result SystemLockDSP(Handle system) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  s->lock.Lock();
  return OK;
}

Result SystemUnlockDSP(Handle system) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  return s->lock.Unlock() ? OK : ERR_BUSY;
}

Result SystemGetCPUUsage(Handle system, float& dsp, float& stream, float& update, float& total) {
  dsp = stream = update = total = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  dsp = s->cpuDsp.load();
  update = s->cpuUpdate.load();
  total = dsp + stream + update;
  return OK;
}

Result SystemUpdate(Handle system) {
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (!s->initialised) return ERR_UNINITIALIZED;
  if (s->outputType != OUTPUT_NOSOUND_NRT) return OK;
  s->lock.Lock();
  MixOneBlockLocked(*s);
  s->lock.Unlock();
  return OK;
}

Result SystemGetOutputStats(Handle system, int64_t& blocksMixed, int64_t& underruns, int64_t& deviceErrors,
                            int64_t& xruns) {
  blocksMixed = underruns = deviceErrors = xruns = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  blocksMixed = s->blocksMixed.load();
  underruns = s->underruns.load() + (s->output ? s->output->Underruns() : 0);
  deviceErrors = s->deviceErrors.load() + (s->output ? s->output->StreamErrors() : 0);
  xruns = s->xruns.load() + (s->output ? s->output->Xruns() : 0);
  return OK;
}

Result SystemGetOutputBuffering(Handle system, int64_t& ringFrames, int64_t& periodFrames) {
  ringFrames = periodFrames = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (s->output) {
    ringFrames = s->output->RingFrames();
    periodFrames = s->output->PeriodFrames();
  }
  return OK;
}

Result SystemGetDeviceLost(Handle system, bool& lost) {
  lost = false;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  lost = s->deviceLost.load();
  return OK;
}

Result SystemGetDevicesGivenUp(Handle system, int32_t& count) {
  count = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  count = s->devicesGivenUp.load();
  return OK;
}

Result SystemGetMasterChannelGroup(Handle system, Handle& group) {
  group = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (!s->initialised) return ERR_UNINITIALIZED;
  group = s->master->handle;
  return OK;
}

Result SystemLoadPlugin(Handle system, const std::string& fileName, int32_t& pluginType, int32_t& index) {
  pluginType = index = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (fileName != kChorusPluginName) return ERR_PLUGIN_MISSING;
  pluginType = PLUGINTYPE_UNIT;
  index = 0;  // the built-in chorus is the only plug-in
  return OK;
}

Result SystemCreateUnitByPlugin(Handle system, int32_t index, Handle& unit) {
  unit = 0;
  if (Sys(system) == nullptr) return ERR_INVALID_HANDLE;
  if (index != 0) return ERR_PLUGIN_MISSING;
  return SystemCreateUnitByType(system, UNIT_CHORUS, unit);
}

}  // namespace mixer
