#pragma once
// Our one JACK client, shared by the sound output and the MIDI ports: opening a device only adds ports to it
// and runs the device's work in the client's process callback, so no client is made and thrown away per
// device.
//
// libjack keeps one set of server state per process, shared by every client in it. A client of a server
// that has gone, still open when a client of a new server is made, works on memory that is no longer the
// server's, and closing it later takes the live clients down with it. So:
// - a client is closed as soon as its server's end is known (its shutdown call) and libjack's own thread
//   that told of it has finished with it: ended (jackd2's) or back in its loop, waiting for input
//   (PipeWire's). jackd2's close cancels that thread wherever it is: in the middle of its work it would leave
//   libjack's locks held for good. The client is never touched after;
// - every call that needs the server, opening included, runs on the one control thread (with a deadline
//   for the caller), which first closes every client whose server has gone;
// - a client whose server has gone is never opened again: the next user gets a new one;
// - a client is open only while a device holds it or a call runs on it: each client holds a share of
//   libjack's database, which every JACK program of the user shares;
// - a port, once registered, stays until its client closes, idle between the devices that use it: libjack's
//   listening thread walks the client's list of ports, unlocked, whenever the server works out latencies
//   again (after any change of the graph, by any program), and an unregister takes the port out of that
//   list under its feet. An idle output port plays silence.
// - a client is closed once its listening thread is idle (see ListeningThread.h).
// Nothing here relies on what only one libjack does: whether a call waits on its server is told the same way
// for jackd2's and PipeWire's (see ThreadWaits.h).
// A close that never ends keeps the control thread, and with it every later call: JACK then reads as not
// answering rather than a second client being opened beside the one that could not be closed.
#include <jack/jack.h>
#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jackio {

// The name our client asks for (the server adds a number when another program already has it).
inline constexpr const char* kClientName = "Korvil";

// The names of the server's ports of `type` with `flags` (JackPortIsInput, JackPortIsOutput), in the server's
// order; on the control thread, with an open client.
std::vector<std::string> PortNames(jack_client_t* jack, const char* type, unsigned long flags);

// Connects port `source` to port `destination`; on the control thread, with an open client. A connection that
// is made already counts as made: a patchbay or session manager of the user's may connect our ports the moment
// they appear, before we do.
bool Connect(jack_client_t* jack, const char* source, const char* destination);

// What a device of ours does in each period, on JACK's thread: it never waits and never allocates.
class PortWork {
 public:
  virtual ~PortWork() = default;
  virtual void Process(jack_nframes_t frames) = 0;
};

class JackClient : public std::enable_shared_from_this<JackClient> {
 public:
  // Only a server that stopped answering takes this long.
  static constexpr std::chrono::milliseconds kAnswerDeadline{5000};

  JackClient() = default;
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // The client for the server that runs now: the one in use, or a new one (opened by its first call) once
  // the server of the one in use has gone.
  static std::shared_ptr<JackClient> Current();

  enum class Answer {
    Done,        // `call` ran and succeeded
    Failed,      // `call` ran and returned false
    NotRunning,  // no server to open the client on (or its server has gone, or the program is ending)
    NoAnswer,    // not done within the deadline, or the server has not answered an earlier call yet
    Ending,      // the program is ending: not waited for
  };
  // Runs `call` with the open client on the control thread (opening the client first) and waits for it up
  // to `deadline`; whatever `call` writes is the caller's to read only when it is answered. A client that no
  // device holds is closed again right after the call (a listing leaves nothing open).
  static Answer Call(const std::shared_ptr<JackClient>& client, std::function<bool(jack_client_t*)> call,
                     std::chrono::milliseconds deadline = kAnswerDeadline);
  // The same for a device's open, on the client activated first (its periods run the devices' works): when
  // `call` succeeds the device holds the client (with the ports `call` made) until it drops them with
  // DropPorts. When no answer came in time, `undo` runs on the control thread after a `call` that succeeded
  // late, while the client is still open, to take back what the caller no longer takes; the client is
  // closed then unless another device holds it.
  static Answer Take(const std::shared_ptr<JackClient>& client, std::function<bool(jack_client_t*)> call,
                     std::function<void(jack_client_t*)> undo, std::chrono::milliseconds deadline = kAnswerDeadline);

  // The client's port `name` of `type` (`flags`: JackPortIsInput or JackPortIsOutput) for a device: the one
  // kept from an earlier device, or one registered now. Null when JACK refuses it, when a device uses it
  // already, or when no more can be kept. On the control thread, in a call on this client.
  jack_port_t* TakePort(const char* name, const char* type, unsigned long flags);
  // Disconnects a port TakePort gave from every other and keeps it, idle, for the next device. On the
  // control thread, in a call on this client.
  void ReleasePort(jack_port_t* port);

  // Runs `work` in every period from now on; false when every place is taken.
  bool StartWork(PortWork* work);
  // Stops running `work`: once this returns true no period runs it. False when a period that was running it
  // did not come out in time (a thread that is not let run): `work` is then kept alive for good rather than
  // freed under that period, and so must be whatever it reads.
  bool StopWork(const std::shared_ptr<PortWork>& work);
  // Releases a device's ports and lets its hold go, on the control thread (the ports need nothing once the
  // server has gone). Once no device holds the client any more, the client is closed too, and its ports
  // with it: a client left open holds its share of libjack's database, which every JACK program of the user
  // shares, until the server ends. The next call opens it again. NoAnswer when the server did not answer in
  // time (the ports are released once it does).
  static Answer DropPorts(const std::shared_ptr<JackClient>& client, std::vector<jack_port_t*> ports);

  // The server ended or dropped the client, or the client was closed for good: no period runs the works
  // any more, and the client is (or is about to be) closed.
  bool ServerGone() const { return gone_.load(std::memory_order_acquire); }
  // Periods that have ended since the client started, and the cycles the server reported as missed.
  uint64_t Periods() const { return periods_.load(std::memory_order_acquire); }
  uint64_t Xruns() const { return xruns_.load(std::memory_order_acquire); }

  // Clients of ours that are open now (of any server).
  static int OpenCount();
  // From now on no client is opened (the program is ending). Whether a client is open, or a call that may
  // open one has not finished yet: then CloseAllForTheEnd has something to close.
  static bool StopOpening();
  // Closes every open client, for the end of the run; waits up to `deadline` (not at all while the server
  // does not answer).
  static void CloseAll(std::chrono::milliseconds deadline);

  enum class EndClose {
    Closed,          // no client of ours is open any more (or none was)
    NotAnswering,    // the server has not answered an earlier call: the close would only wait behind it
    WaitsOnServer,   // a close waits for its server's answer
    OpenOnServer,    // no client is open, but an open waits for its server's answer (it makes none in time)
    Stalled,         // the closes did not end in time
    LeftOpen,        // a client of a server that has ended could not be closed safely
    NotHere,         // asked on a thread that runs JACK's calls or periods: it cannot wait for them
  };
  // Closes every open client at the program's end, each deactivated first, and waits for the closes: until
  // they end, the control thread has been seen waiting on its server for `onServerAfter`, or `stalledAfter`
  // has gone by. A call still running first ends (a client it opens is closed too); no client is opened
  // from then on. A close given up on goes on meanwhile.
  static EndClose CloseAllForTheEnd(std::chrono::milliseconds onServerAfter, std::chrono::milliseconds stalledAfter);

 private:
  static constexpr size_t kMaxWorks = 8;
  static constexpr size_t kMaxPorts = 8;

  // A port registered on the client, kept until it closes.
  struct KeptPort {
    jack_port_t* port = nullptr;
    std::string name;
    bool inUse = false;
  };
  // An output port whose buffer each period clears before the works run (so an idle one plays silence).
  struct ClearedOutput {
    std::atomic<jack_port_t*> port{nullptr};
    std::atomic<bool> midi{false};
  };

  // Call and Take: `holds` when a `call` that succeeds leaves the client held.
  static Answer Run(const std::shared_ptr<JackClient>& client, std::function<bool(jack_client_t*)> call, bool holds,
                    std::function<void(jack_client_t*)> undo, std::chrono::milliseconds deadline);

  // On the control thread.
  bool Open();
  // Lets the server run the client's periods (a device's ports need them); false when it cannot.
  bool Activate();
  // Closes the client for good (its server has gone, or the program ends).
  void Close();
  // Closes the client while no device holds it; it may be opened again.
  void CloseIfUnused();
  // Deactivates and closes the client.
  void Shut();
  // Whether libjack's thread that told of the server's end is done with it (gone, or waiting for input
  // again), so that the client can be closed.
  bool ListenerDone() const;
  // The threads libjack runs for `clients` (see ThreadWaits.h).
  static std::vector<pid_t> LibraryThreadsOf(const std::vector<std::shared_ptr<JackClient>>& clients);
  // Waits until a period that may be running the works now has ended; false when it did not end in time.
  bool RunningPeriodEnded() const;
  // Closes every client whose server has gone, waiting for each up to a deadline; false when one is left
  // open (a new client must not be opened then).
  static bool CloseClientsOfGoneServers();
  // Closes every client that is open, those of gone servers as above; false when one is left open.
  static bool CloseEveryClient();
  static std::vector<std::shared_ptr<JackClient>> OpenClientsNow();
  static int OnProcess(jack_nframes_t frames, void* self);
  static int OnXrun(void* self);
  // libjack tells of the server's end once from each of its threads that notices it: the first time
  // through the first callback, the second through the other.
  static void OnInfoShutDown(jack_status_t, const char*, void* self);
  static void OnShutDown(void* self);
  void HeardOfTheEnd();

  jack_client_t* client_ = nullptr;  // the control thread's alone
  bool active_ = false;              // the same
  std::atomic<jack_client_t*> handle_{nullptr};  // the same, for the shutdown calls
  // The thread that listens to the server (the one that tells of its end, other than the process
  // thread); 0 until it has.
  std::atomic<pid_t> listener_{0};
  // The threads libjack started as the client opened (its listening thread among them), found by their name.
  std::vector<pid_t> started_;  // the control thread's alone
  // Every thread libjack started as the client opened or was activated, whatever its name; under the list
  // of open clients' lock.
  std::vector<pid_t> libraryThreads_;
  std::array<std::atomic<PortWork*>, kMaxWorks> works_{};
  std::vector<KeptPort> kept_;                     // the control thread's alone
  std::array<ClearedOutput, kMaxPorts> outputs_{};  // filled on the control thread, emptied once closed
  std::atomic<bool> inProcess_{false};
  // Devices whose open succeeded and that have not dropped their ports yet.
  std::atomic<int> holds_{0};
  std::atomic<uint64_t> periods_{0};
  std::atomic<uint64_t> xruns_{0};
  std::atomic<bool> gone_{false};
  // The server told of its end (or dropped the client): closed once libjack's listening thread is done.
  std::atomic<bool> serverEnded_{false};
};

}  // namespace jackio
