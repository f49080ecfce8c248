#pragma once
// The MIDI input device: the joint device list, one open input at a time, and a hand-over queue. The port
// system's thread only copies each message into the queue and wakes the thread that made this object,
// which then raises OnReceive from its event loop; the receiver reads and discards the waiting messages.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midiio/PortSystem.h"

class QSocketNotifier;

namespace midiio {

class MidiInput : private InputSink {
 public:
  // Messages the hand-over queue holds before further ones are lost.
  static constexpr size_t kQueueSize = 2000;

  MidiInput();
  ~MidiInput() override;
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // Lists the devices afresh and gives their number.
  int32_t DeviceCount();
  // Selects a device of the last list; false with an error number and description when it cannot be used.
  bool SelectDevice(int32_t index, int32_t& errorNumber, std::string& errorText);
  std::string ProductName() const { return selected_.Port; }
  // The systems the last list left out.
  const std::vector<LeftOutSystem>& LeftOut() const { return leftOut_; }

  // Connects our own input port to the selected device; false with a description when that fails.
  bool Open(std::string& error);
  void Close();
  // Non-zero while a device is open.
  int32_t Handle() const { return handle_; }

  // The waiting messages, oldest first.
  int32_t MessageCount() const;
  // The oldest waiting message: its status and two data bytes (0 where it has none), and all its bytes
  // (the system-exclusive data from F0h on). False when none waits.
  bool ReadMessage(uint8_t& status, uint8_t& data1, uint8_t& data2, std::vector<uint8_t>& bytes) const;
  void DiscardMessage();
  // Messages lost because the queue was full, since the last call.
  uint64_t TakeLostCount();

  // While paused, messages wait in the queue and OnReceive is not raised.
  void Pause();
  void Resume();

  std::function<void()> OnReceive;
  // number, description, source
  std::function<void(int32_t, const std::string&, const std::string&)> OnError;

 private:
  void Deliver(const uint8_t* bytes, size_t count) override;
  void Fail(int32_t number, const std::string& description) override;
  void Wake();
  void Woken();

  std::vector<DeviceRef> devices_;
  std::vector<LeftOutSystem> leftOut_;
  DeviceRef selected_;
  std::unique_ptr<InputLink> link_;
  int32_t handle_ = 0;
  int32_t opens_ = 0;
  bool paused_ = false;

  mutable std::mutex lock_;
  std::vector<std::vector<uint8_t>> slots_;
  size_t first_ = 0;
  size_t count_ = 0;
  uint64_t lost_ = 0;
  std::vector<std::pair<int32_t, std::string>> failures_;

  int wakeFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace midiio
