#include "platform/midiio/MidiInput.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace midiio {

namespace {
// The error number of a device index that is not in the list.
constexpr int32_t kBadIndexError = 380;
}  // namespace

MidiInput::MidiInput() : slots_(kQueueSize) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Woken(); });
  }
}

MidiInput::~MidiInput() {
  Close();
  notifier_.reset();
  if (wakeFd_ >= 0) close(wakeFd_);
}

int32_t MidiInput::DeviceCount() {
  devices_ = ListDevices(Direction::In, &leftOut_);
  return static_cast<int32_t>(devices_.size());
}

bool MidiInput::SelectDevice(int32_t index, int32_t& errorNumber, std::string& errorText) {
  if (index < 0 || static_cast<size_t>(index) >= devices_.size()) {
    errorNumber = kBadIndexError;
    errorText = "Invalid device index " + std::to_string(index);
    return false;
  }
  selected_ = devices_[static_cast<size_t>(index)];
  return true;
}

bool MidiInput::Open(std::string& error) {
  Close();
  if (!selected_.System) {
    error = "No device selected";
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    first_ = count_ = 0;
    failures_.clear();
  }
  link_ = selected_.System->OpenIn(selected_.Port, *this, error);
  if (!link_) return false;
  handle_ = ++opens_;
  return true;
}

void MidiInput::Close() {
  link_.reset();  // no delivery after this
  handle_ = 0;
}

int32_t MidiInput::MessageCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(count_);
}

bool MidiInput::ReadMessage(uint8_t& status, uint8_t& data1, uint8_t& data2, std::vector<uint8_t>& bytes) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (count_ == 0) return false;
  const std::vector<uint8_t>& m = slots_[first_];
  bytes = m;
  status = m.empty() ? 0 : m[0];
  data1 = m.size() > 1 ? m[1] : 0;
  data2 = m.size() > 2 ? m[2] : 0;
  return true;
}

void MidiInput::DiscardMessage() {
  std::lock_guard<std::mutex> guard(lock_);
  if (count_ == 0) return;
  first_ = (first_ + 1) % kQueueSize;
  --count_;
}

uint64_t MidiInput::TakeLostCount() {
  std::lock_guard<std::mutex> guard(lock_);
  const uint64_t lost = lost_;
  lost_ = 0;
  return lost;
}

void MidiInput::Pause() { paused_ = true; }

void MidiInput::Resume() {
  paused_ = false;
  if (MessageCount() > 0) Wake();
}

void MidiInput::Deliver(const uint8_t* bytes, size_t count) {
  // active sensing and the timing clock are not delivered
  if (count == 1 && (bytes[0] == 0xFE || bytes[0] == 0xF8)) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (count_ == kQueueSize) {
      ++lost_;
      return;
    }
    // a slot keeps its capacity, so only a message longer than any before it in that slot allocates
    slots_[(first_ + count_) % kQueueSize].assign(bytes, bytes + count);
    ++count_;
  }
  Wake();
}

void MidiInput::Fail(int32_t number, const std::string& description) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    failures_.emplace_back(number, description);
  }
  Wake();
}

void MidiInput::Wake() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void MidiInput::Woken() {
  uint64_t counter = 0;
  [[maybe_unused]] const ssize_t n = read(wakeFd_, &counter, sizeof counter);
  std::vector<std::pair<int32_t, std::string>> failures;
  {
    std::lock_guard<std::mutex> guard(lock_);
    failures.swap(failures_);
  }
  for (const auto& [number, description] : failures)
    if (OnError) OnError(number, description, selected_.System ? "MIDI input (" + selected_.System->Name() + ")" : "MIDI input");
  if (!paused_ && MessageCount() > 0 && OnReceive) OnReceive();
}

}  // namespace midiio
