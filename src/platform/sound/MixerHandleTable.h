#pragma once
// The handle table. A handle holds its slot number in the low 16 bits and the slot's generation above
// it; a slot's tag is generation << 8 | kind while the object lives. The look-up is here so that the
// setters called for every voice on every update can have it inline.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/sound/MixerCore.h"

namespace mixer::core {

inline constexpr uint32_t kHandleSlots = 65536;
inline constexpr uint32_t kHandleGenMask = 0x7FFF;

struct HandleEntry {
  std::atomic<uint32_t> tag{0};
  std::atomic<void*> object{nullptr};
};

// Set up before any code runs and never torn down (mixer threads may still ask at the end of the process).
extern std::array<HandleEntry, kHandleSlots> HandleEntries;

// The object of that kind behind the handle, or nullptr. Slot 0 and generation 0 are never given out.
inline void* LookUpHandle(Handle handle, Kind kind) {
  if (handle <= 0) return nullptr;
  const uint32_t slot = static_cast<uint32_t>(handle) & (kHandleSlots - 1);
  const uint32_t gen = (static_cast<uint32_t>(handle) >> 16) & kHandleGenMask;
  if (slot == 0 || gen == 0) return nullptr;
  const HandleEntry& e = HandleEntries[slot];
  if (e.tag.load(std::memory_order_acquire) != (gen << 8 | static_cast<uint32_t>(kind))) return nullptr;
  return e.object.load(std::memory_order_acquire);
}

}  // namespace mixer::core
