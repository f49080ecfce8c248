#pragma once
// Our one JACK client for MIDI ports, kept while the server runs: opening and closing a port only adds
// and removes a port of it, so no client is made and thrown away per port. Its process callback runs the
// work of every open port. A port's work is taken out of the callback at once on removal (the callback is
// ours and never waits), and the calls that need the server's answer run on the control thread with a
// deadline.
#include <jack/jack.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/midiio/PortSystem.h"

namespace midiio {

// What one of our ports does in each period, on JACK's thread.
class JackPortWork {
 public:
  virtual ~JackPortWork() = default;
  virtual void Process(jack_nframes_t frames) = 0;

 protected:
  jack_port_t* Port() const { return port_; }

 private:
  friend class JackMidiClient;
  jack_port_t* port_ = nullptr;
};

// Shared by the port system and its open ports; the control calls that close it own it too, so it stays
// while its callback can run.
class JackMidiClient {
 public:
  JackMidiClient() = default;
  JackMidiClient(const JackMidiClient&) = delete;
  JackMidiClient& operator=(const JackMidiClient&) = delete;

  // The MIDI ports of other clients that we can read from (In) or write to (Out), in the server's order,
  // our own excluded; none when no server answers.
  static std::vector<std::string> List(const std::shared_ptr<JackMidiClient>& client, Direction dir);
  // Makes our port ("Korvil in" for In, "Korvil out" for Out), connects it to `peer` and starts running
  // `work` in every period. False with a reason; nothing stays then.
  static bool Add(const std::shared_ptr<JackMidiClient>& client, const std::shared_ptr<JackPortWork>& work,
                  const std::string& peer, Direction dir, std::string& error);
  // Stops running `work` (it may be freed after this) and takes its port away.
  static void Remove(const std::shared_ptr<JackMidiClient>& client, const std::shared_ptr<JackPortWork>& work);
  // Closes the client.
  static void Retire(const std::shared_ptr<JackMidiClient>& client);

  // The server ended or dropped the client: no period runs any more.
  bool ServerGone() const { return gone_.load(std::memory_order_acquire); }
  // Periods whose work has ended since the client started.
  uint64_t Periods() const { return periods_.load(std::memory_order_acquire); }

 private:
  static constexpr size_t kMaxPorts = 4;

  // On the control thread.
  bool Open();
  bool MakePort(JackPortWork& work, const std::string& peer, Direction dir, std::string& error);
  void DropPort(jack_port_t* port);
  void Close();
  static int OnProcess(jack_nframes_t frames, void* self);
  static void OnShutDown(jack_status_t, const char*, void* self);

  jack_client_t* client_ = nullptr;  // the control thread's alone
  std::array<std::atomic<JackPortWork*>, kMaxPorts> works_{};
  std::atomic<bool> inProcess_{false};
  std::atomic<uint64_t> periods_{0};
  std::atomic<bool> gone_{false};
};

}  // namespace midiio
