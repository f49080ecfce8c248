#pragma once
// The single-instance hand-off over a local socket: the running instance listens on "korvil-tan" in the
// user's runtime folder; a new start connects, sends one frame and waits for the acknowledgement.
// Frame: dwData (u32), byte count (u32), the data; the acknowledgement is one u32 of value 1, and the
// sender answers it with one u32 of value 1 before it ends. The receiver acts on the frame only after
// that answer: a sender that gave up waiting runs on its own, so its line must not also run here. A sender
// told to stop waiting (a signal ends its start) answers 2 instead, also before the acknowledgement came:
// it withdraws the frame, which the receiver then drops.
// Both ends accept only peers of the same user. Of all receivers on one path, only the one holding the
// lock file beside the socket (path + ".lock") listens; the others wait for it to go.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace handoff {

inline constexpr uint32_t kMaxDataBytes = 1024 * 1024;
// How often a sender's wait asks whether it is to stop.
inline constexpr int kStopCheckMs = 10;
// Why Receiver::Listen fails when another receiver holds the lock: one that listens already, or one that took
// the lock a moment ago and is about to listen.
inline constexpr char kAnotherListens[] = "another instance is listening";

// The folder the socket lives in: $XDG_RUNTIME_DIR, else korvil-UID under the temporary folder (made
// 0700, used only when it is a real folder owned by this user). "" when neither is usable.
std::string SocketFolder();
// SocketFolder() + "/korvil-tan"; "" when there is no folder or the path is too long for a socket.
std::string SocketPath();

// The sending side. Connect() finds an earlier instance: a socket of this user that accepts, served by
// a process of this user.
class Sender {
 public:
  Sender() = default;
  ~Sender();
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  bool Connect(const std::string& path);
  pid_t PeerPid() const { return peerPid_; }

  enum class Sent {
    HandedOver,  // acknowledged and answered: the receiver acts on the frame, and this start must end
    NotTaken,    // no acknowledgement in time (or refused): the receiver drops the frame
    Withdrawn,   // `stop` turned true first: the receiver drops the frame (or never got it)
  };
  // Sends the frame and waits up to timeoutMs for the acknowledgement. `stop` (may be null) is asked
  // before anything is sent and again whenever a signal interrupts the wait, at least every
  // kStopCheckMs, and last before the answer: once it is true the wait ends and the frame is withdrawn.
  Sent Send(uint32_t dwData, const std::string& data, int timeoutMs, bool (*stop)() = nullptr);

 private:
  int fd_ = -1;
  pid_t peerPid_ = 0;
};

// One frame as received.
struct Received {
  pid_t senderPid = 0;
  uint32_t dwData = 0;
  std::string data;
};

// The listening side; its events arrive on the thread that runs the Qt event loop.
class Receiver {
 public:
  // Asked for each complete frame; true accepts it (the acknowledgement is sent).
  using Accepts = std::function<bool(const Received&)>;
  // Called for an accepted frame once the sender has answered the acknowledgement.
  using OnFrame = std::function<void(const Received&)>;
  // Called with a text for every connection refused (wrong user, bad frame) and every accepted frame
  // whose sender went away without answering or withdrew it.
  using OnRefused = std::function<void(const std::string&)>;

  Receiver(Accepts accepts, OnFrame onFrame, OnRefused onRefused);
  ~Receiver();
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // Listens on the path. A socket file left by a dead instance or owned by another user is removed
  // first; a live socket of this user, or another receiver holding the lock, is left alone
  // (kAnotherListens). "" on success, else why it failed; calling it again retries.
  std::string Listen(const std::string& path);
  // Gives the name up: listens no more, removes the socket file (only the one it made: one that another receiver
  // made there since, after this one's had gone with its folder, stays) and lets the lock go, so that another
  // receiver can listen at once. Connections that reached the socket before are served to their end as
  // always (asked about, answered, acted on). It may be called from the receiver's own callbacks.
  void StopListening();
  // Stops listening as above and settles every connection still waiting for its sender's answer: at the end
  // of the program nothing is served any more.
  void Close();
  bool Listening() const;
  // Whether it listens and the file at the path is still the socket it made: the folder may have been removed
  // (and made again), and another receiver may listen there now.
  bool SocketInPlace() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace handoff
