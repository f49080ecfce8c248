// Giving out and taking back handles (the table and its look-up are in MixerHandleTable.h). A released
// object's slot gets a new generation before it is used again, so old handles stay invalid.
#include <deque>

#include "platform/sound/MixerHandleTable.h"

namespace mixer::core {

constinit std::array<HandleEntry, kHandleSlots> HandleEntries{};

namespace {

struct Registry {
  std::mutex mutex;
  std::deque<uint32_t> freeSlots;  // oldest first, so a slot rests before it is used again
  uint32_t nextSlot = 1;           // slot 0 is never used
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // lives to the end of the process, like the entries
  return *registry;
}

}  // namespace

Handle RegisterObject(Kind kind, void* object) {
  Registry& t = TheRegistry();
  std::lock_guard<std::mutex> guard(t.mutex);
  uint32_t slot;
  if (t.nextSlot < kHandleSlots) {
    slot = t.nextSlot++;
  } else if (!t.freeSlots.empty()) {
    slot = t.freeSlots.front();
    t.freeSlots.pop_front();
  } else {
    return 0;
  }
  HandleEntry& e = HandleEntries[slot];
  uint32_t gen = ((e.tag.load() >> 8) + 1) & kHandleGenMask;
  if (gen == 0) gen = 1;
  e.object.store(object, std::memory_order_release);
  e.tag.store(gen << 8 | static_cast<uint32_t>(kind), std::memory_order_release);
  return static_cast<Handle>(gen << 16 | slot);
}

void UnregisterObject(Handle handle) {
  if (handle <= 0) return;
  Registry& t = TheRegistry();
  std::lock_guard<std::mutex> guard(t.mutex);
  uint32_t slot = static_cast<uint32_t>(handle) & 0xFFFF;
  uint32_t gen = (static_cast<uint32_t>(handle) >> 16) & kHandleGenMask;
  HandleEntry& e = HandleEntries[slot];
  uint32_t tag = e.tag.load();
  if ((tag >> 8) != gen || (tag & 0xFF) == 0) return;
  e.tag.store(gen << 8, std::memory_order_release);  // kind None: no handle of this generation is valid
  e.object.store(nullptr, std::memory_order_release);
  t.freeSlots.push_back(slot);
}

void* LookUp(Handle handle, Kind kind) { return LookUpHandle(handle, kind); }

// ---- the mixer lock ----

void MixLock::Lock() {
  mutex_.lock();
  owner_.store(std::this_thread::get_id());
  ++depth_;
}

bool MixLock::TryLockFor(int32_t microseconds) {
  if (!mutex_.try_lock_for(std::chrono::microseconds(microseconds))) return false;
  owner_.store(std::this_thread::get_id());
  ++depth_;
  return true;
}

bool MixLock::Unlock() {
  if (owner_.load() != std::this_thread::get_id() || depth_ <= 0) return false;
  if (--depth_ == 0) owner_.store(std::thread::id{});
  mutex_.unlock();
  return true;
}

}  // namespace mixer::core
