#include "platform/jack/JackClient.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/jack/ClientOpenCloseGate.h"
#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackControl.h"
#include "platform/jack/ListeningThread.h"

namespace jackio {

namespace {

constexpr std::chrono::milliseconds kCloseDeadline{2000};
// libjack's thread that told of the server's end is done with it at once (it ends, or goes back to its loop);
// only a server that is slow to end (or a thread not let run) takes this long.
constexpr std::chrono::milliseconds kListenerDeadline{3000};
// The callback never waits, so only a thread that is not let run takes this long.
constexpr std::chrono::milliseconds kCallbackDeadline{2000};
// What is still open at the end of the run is closed, for so long at most.
constexpr std::chrono::milliseconds kExitDeadline{2000};

// Set on libjack's process thread: a run-time error reported there cannot wait for a close, which would
// first wait for that very thread's period to end.
thread_local bool tPeriodThread = false;

// How often the end looks whether its closes are done.
constexpr std::chrono::milliseconds kEndLook{5};

// Set once the program's end has begun: no client is opened from then on.
std::atomic<bool> gOpeningStopped{false};

void Quiet(const char*) {}

// Work whose period did not come out in time: kept for good rather than freed under it.
void KeepForGood(std::shared_ptr<PortWork> work) {
  static auto* lock = new std::mutex;
  static auto* kept = new std::vector<std::shared_ptr<PortWork>>;
  std::lock_guard<std::mutex> guard(*lock);
  kept->push_back(std::move(work));
}

// The clients that are open, of any server. Changed only on the control thread; the lock lets other threads
// count them.
struct OpenClients {
  std::mutex lock;
  std::vector<std::shared_ptr<JackClient>> list;
};
OpenClients& Opened() {
  static auto* opened = new OpenClients;
  return *opened;
}

// Closes what is still open when the program ends, so that no period runs into what is being torn down.
struct CloseAtExit {
  ~CloseAtExit() { JackClient::CloseAll(kExitDeadline); }
};

}  // namespace

std::vector<std::string> PortNames(jack_client_t* jack, const char* type, unsigned long flags) {
  std::vector<std::string> names;
  const char** ports = jack_get_ports(jack, nullptr, type, flags);
  for (size_t i = 0; ports && ports[i]; ++i) names.emplace_back(ports[i]);
  jack_free(ports);
  return names;
}

bool Connect(jack_client_t* jack, const char* source, const char* destination) {
  const int result = jack_connect(jack, source, destination);
  return result == 0 || result == EEXIST;
}

std::shared_ptr<JackClient> JackClient::Current() {
  static auto* lock = new std::mutex;
  static auto* current = new std::shared_ptr<JackClient>;
  std::lock_guard<std::mutex> guard(*lock);
  if (!*current || (*current)->ServerGone()) *current = std::make_shared<JackClient>();
  return *current;
}

JackClient::Answer JackClient::Call(const std::shared_ptr<JackClient>& client,
                                    std::function<bool(jack_client_t*)> call, std::chrono::milliseconds deadline) {
  return Run(client, std::move(call), false, nullptr, deadline);
}

JackClient::Answer JackClient::Take(const std::shared_ptr<JackClient>& client,
                                    std::function<bool(jack_client_t*)> call,
                                    std::function<void(jack_client_t*)> undo, std::chrono::milliseconds deadline) {
  return Run(client, std::move(call), true, std::move(undo), deadline);
}

JackClient::Answer JackClient::Run(const std::shared_ptr<JackClient>& client, std::function<bool(jack_client_t*)> call,
                                   bool holds, std::function<void(jack_client_t*)> undo,
                                   std::chrono::milliseconds deadline) {
  auto answer = std::make_shared<Answer>(Answer::NoAnswer);
  const CallEnd end = RunJackCall(
      [client, call = std::move(call), holds, answer] {
        // only a device needs the process thread: a listing leaves the client inactive
        if (!client->Open() || (holds && !client->Activate())) {
          *answer = Answer::NotRunning;
          return;
        }
        *answer = call(client->client_) ? Answer::Done : Answer::Failed;
        if (holds && *answer == Answer::Done)
          client->holds_.fetch_add(1);
        else  // closed in its own turn: the caller has its answer meanwhile
          PostJackCall([client] { client->CloseIfUnused(); });
      },
      // the caller has gone: what the call took is given back, and the client goes with it if nobody holds it
      [client, holds, undo = std::move(undo), answer] {
        if (!holds || *answer != Answer::Done) return;
        if (undo && client->client_ && !client->ServerGone()) undo(client->client_);
        client->holds_.fetch_sub(1);
        client->CloseIfUnused();
      },
      deadline);
  switch (end) {
    case CallEnd::Done: return *answer;  // written before the call counted as done
    case CallEnd::NoAnswer: return Answer::NoAnswer;
    case CallEnd::Ending: return Answer::Ending;
  }
  return Answer::NoAnswer;
}

jack_port_t* JackClient::TakePort(const char* name, const char* type, unsigned long flags) {
  if (!client_) return nullptr;
  for (KeptPort& kept : kept_) {
    if (kept.name != name) continue;
    if (kept.inUse) return nullptr;
    kept.inUse = true;
    return kept.port;
  }
  const bool output = (flags & JackPortIsOutput) != 0;
  ClearedOutput* cleared = nullptr;
  for (ClearedOutput& slot : outputs_)
    if (!cleared && slot.port.load() == nullptr) cleared = &slot;
  if (kept_.size() >= kMaxPorts || (output && !cleared)) return nullptr;
  jack_port_t* port = jack_port_register(client_, name, type, flags, 0);
  if (!port) return nullptr;
  kept_.push_back({port, name, true});
  if (output) {
    cleared->midi.store(std::strcmp(type, JACK_DEFAULT_MIDI_TYPE) == 0);
    cleared->port.store(port, std::memory_order_release);
  }
  return port;
}

void JackClient::ReleasePort(jack_port_t* port) {
  if (!client_ || !port) return;
  for (KeptPort& kept : kept_) {
    if (kept.port != port || !kept.inUse) continue;
    jack_port_disconnect(client_, port);
    kept.inUse = false;
  }
}

bool JackClient::StartWork(PortWork* work) {
  for (auto& slot : works_) {
    PortWork* empty = nullptr;
    if (slot.compare_exchange_strong(empty, work)) return true;
  }
  return false;
}

bool JackClient::StopWork(const std::shared_ptr<PortWork>& work) {
  bool found = false;
  for (auto& slot : works_) {
    PortWork* mine = work.get();
    if (slot.compare_exchange_strong(mine, nullptr)) found = true;
  }
  if (!found) return true;
  // a period that began before the work was taken out may still be running it: wait for its end
  if (RunningPeriodEnded()) return true;
  KeepForGood(work);
  return false;
}

bool JackClient::RunningPeriodEnded() const {
  const uint64_t periods = periods_.load();
  const auto until = std::chrono::steady_clock::now() + kCallbackDeadline;
  while (inProcess_.load() && periods_.load() == periods) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

JackClient::Answer JackClient::DropPorts(const std::shared_ptr<JackClient>& client,
                                        std::vector<jack_port_t*> ports) {
  const CallEnd end = RunJackCall(
      [client, ports = std::move(ports)] {
        client->holds_.fetch_sub(1);
        if (!client->client_ || client->ServerGone()) return;  // closed once libjack's own thread is done with it
        for (jack_port_t* port : ports) client->ReleasePort(port);
      },
      nullptr, kCloseDeadline);
  // closed in its turn, after every call made on it so far, unless another device of ours holds it by then
  PostJackCall([client] { client->CloseIfUnused(); });
  switch (end) {
    case CallEnd::Done: return Answer::Done;
    case CallEnd::NoAnswer: return Answer::NoAnswer;
    case CallEnd::Ending: return Answer::Ending;
  }
  return Answer::NoAnswer;
}

int JackClient::OpenCount() {
  OpenClients& opened = Opened();
  std::lock_guard<std::mutex> guard(opened.lock);
  return static_cast<int>(opened.list.size());
}

void JackClient::CloseAll(std::chrono::milliseconds deadline) {
  RunJackCall([] { CloseEveryClient(); }, nullptr, deadline, EndingCuts::Wait);
}

bool JackClient::StopOpening() {
  gOpeningStopped.store(true);
  // a call posted before this is counted as unfinished; one posted after it opens nothing
  return OpenCount() > 0 || CallsUnfinished();
}

JackClient::EndClose JackClient::CloseAllForTheEnd(std::chrono::milliseconds onServerAfter,
                                                   std::chrono::milliseconds stalledAfter) {
  if (OnControlThread() || tPeriodThread) return EndClose::NotHere;
  if (!StopOpening()) return EndClose::Closed;
  // only a call given up on at its deadline tells that the server does not answer (a signal that cut a wait
  // short tells nothing): the closes would wait behind it. An open it holds up is the gate's to judge.
  if (ServerNotAnswering()) return OpenCount() > 0 ? EndClose::NotAnswering : EndClose::Closed;
  struct Outcome {
    std::atomic<bool> done{false};
    std::atomic<bool> allClosed{false};
  };
  auto outcome = std::make_shared<Outcome>();
  PostJackCall([outcome] {
    outcome->allClosed.store(CloseEveryClient());
    outcome->done.store(true);
  });
  // Every close runs on the control thread, in its turn: the thread seen waiting for its server's answer all
  // along waits for a server that does not answer (whatever call it is in: one given up on before may hold
  // the closes up, and an open that runs too).
  using Clock = std::chrono::steady_clock;
  const auto since = Clock::now();
  auto onServerSince = Clock::time_point::max();
  ClientOpenCloseGate& gate = ClientOpenCloseGate::Process();
  while (!outcome->done.load()) {
    const auto now = Clock::now();
    if (now - since >= stalledAfter) return EndClose::Stalled;
    const pid_t control = ControlThreadId();
    if (!gate.CallOnThreadWaitsOnServer(control) && !CallWaitsOnServer(control, LibraryThreadsOf(OpenClientsNow())))
      onServerSince = Clock::time_point::max();
    else if (onServerSince == Clock::time_point::max())
      onServerSince = now;
    else if (now - onServerSince >= onServerAfter)
      return OpenCount() > 0 ? EndClose::WaitsOnServer : EndClose::OpenOnServer;
    std::this_thread::sleep_for(kEndLook);
  }
  return outcome->allClosed.load() ? EndClose::Closed : EndClose::LeftOpen;
}

std::vector<std::shared_ptr<JackClient>> JackClient::OpenClientsNow() {
  std::lock_guard<std::mutex> guard(Opened().lock);
  return Opened().list;
}

bool JackClient::CloseEveryClient() {
  const bool goneClosed = CloseClientsOfGoneServers();
  for (auto& client : OpenClientsNow())
    if (!client->serverEnded_.load(std::memory_order_acquire)) client->Close();
  return goneClosed && OpenCount() == 0;
}

bool JackClient::Open() {
  if (ServerGone()) return false;
  if (client_) return true;
  if (gOpeningStopped.load()) return false;
  // a client of a gone server that cannot be closed yet: JACK cannot be used beside it
  if (!CloseClientsOfGoneServers()) return false;
  static CloseAtExit closeAtExit;
  // libjack reports a missing server on standard error; a scan on a machine without one stays quiet
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  jack_status_t status{};
  const std::vector<pid_t> before = ThreadsNamedAsThisOne();
  const ThreadsBeforeCall threadsBefore;
  jack_client_t* client = OpenClientInTurn(kClientName, JackNoStartServer, &status);
  if (!client) return false;
  started_ = ThreadsStartedBetween(before, ThreadsNamedAsThisOne());
  client_ = client;
  handle_.store(client, std::memory_order_release);
  {
    std::lock_guard<std::mutex> guard(Opened().lock);
    libraryThreads_ = threadsBefore.StartedSince();
    Opened().list.push_back(shared_from_this());
  }
  jack_set_process_callback(client_, OnProcess, this);
  jack_set_xrun_callback(client_, OnXrun, this);
  jack_on_info_shutdown(client_, OnInfoShutDown, this);
  jack_on_shutdown(client_, OnShutDown, this);
  return true;
}

bool JackClient::Activate() {
  if (active_) return true;
  const ThreadsBeforeCall threadsBefore;
  const int activated = jack_activate(client_);
  {
    // the threads that run the periods (and, with some libraries, the loop that takes the server's messages)
    std::lock_guard<std::mutex> guard(Opened().lock);
    for (pid_t tid : threadsBefore.StartedSince()) libraryThreads_.push_back(tid);
  }
  if (activated != 0) {
    // a server that takes the client but cannot run it: this client is done with
    gone_.store(true, std::memory_order_release);
    Close();
    return false;
  }
  active_ = true;
  return true;
}

void JackClient::Close() {
  if (!client_) return;
  // never opened again: a new user gets a new client
  gone_.store(true);
  Shut();
}

void JackClient::CloseIfUnused() {
  // a client whose server has gone is closed once libjack's own thread is done with it
  if (!client_ || holds_.load() > 0 || serverEnded_.load(std::memory_order_acquire)) return;
  Shut();
}

void JackClient::Shut() {
  // libjack ends the process thread by cancelling it wherever it is, in the middle of a work too (with the
  // MIDI input's queue locked, say): a period that still runs the works is let end first (a client closed
  // for good runs none from now on; one that nobody holds has none)
  RunningPeriodEnded();
  ClientOpenCloseGate& gate = ClientOpenCloseGate::Process();
  // (the program is ending: the client goes with the process)
  if (!gate.Enter(LibraryThreadsOf({shared_from_this()}))) return;
  // once deactivated, the callback is never called again
  if (active_) jack_deactivate(client_);
  // a listening thread that heard the server's end is done with its work already
  if (!serverEnded_.load(std::memory_order_acquire)) WaitForIdleListener(started_, kCallbackDeadline);
  jack_client_close(client_);
  gate.Leave();
  client_ = nullptr;
  active_ = false;
  // its ports went with it: a client opened again registers its own
  kept_.clear();
  started_.clear();
  for (ClearedOutput& slot : outputs_) slot.port.store(nullptr);
  handle_.store(nullptr, std::memory_order_release);
  std::shared_ptr<JackClient> self;  // the list's reference goes once the lock is let go
  std::lock_guard<std::mutex> guard(Opened().lock);
  libraryThreads_.clear();
  auto& list = Opened().list;
  const auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
  if (it != list.end()) {
    self = std::move(*it);
    list.erase(it);
  }
}

bool JackClient::ListenerDone() const { return ListenerIdleOrEnded(listener_.load(std::memory_order_acquire)); }

std::vector<pid_t> JackClient::LibraryThreadsOf(const std::vector<std::shared_ptr<JackClient>>& clients) {
  std::vector<pid_t> threads;
  std::lock_guard<std::mutex> guard(Opened().lock);
  for (const auto& client : clients)
    threads.insert(threads.end(), client->libraryThreads_.begin(), client->libraryThreads_.end());
  return threads;
}

bool JackClient::CloseClientsOfGoneServers() {
  bool allClosed = true;
  for (auto& client : OpenClientsNow()) {
    if (!client->serverEnded_.load(std::memory_order_acquire)) continue;
    const auto until = std::chrono::steady_clock::now() + kListenerDeadline;
    while (!client->ListenerDone() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (client->ListenerDone())
      client->Close();
    else
      allClosed = false;  // tried again at the next call
  }
  return allClosed;
}

int JackClient::OnProcess(jack_nframes_t frames, void* self) {
  auto* client = static_cast<JackClient*>(self);
  tPeriodThread = true;
  client->inProcess_.store(true);
  // an output port no work writes to plays silence, not the last period again
  for (const ClearedOutput& output : client->outputs_) {
    jack_port_t* port = output.port.load(std::memory_order_acquire);
    if (!port) continue;
    void* buffer = jack_port_get_buffer(port, frames);
    if (output.midi.load())
      jack_midi_clear_buffer(buffer);
    else
      std::memset(buffer, 0, frames * sizeof(jack_default_audio_sample_t));
  }
  if (!client->gone_.load())
    for (auto& slot : client->works_)
      if (PortWork* work = slot.load()) work->Process(frames);
  client->inProcess_.store(false);
  client->periods_.fetch_add(1, std::memory_order_release);
  return 0;
}

int JackClient::OnXrun(void* self) {
  static_cast<JackClient*>(self)->xruns_.fetch_add(1, std::memory_order_release);
  return 0;
}

void JackClient::OnInfoShutDown(jack_status_t, const char*, void* self) {
  static_cast<JackClient*>(self)->HeardOfTheEnd();
}

void JackClient::OnShutDown(void* self) { static_cast<JackClient*>(self)->HeardOfTheEnd(); }

void JackClient::HeardOfTheEnd() {
  serverEnded_.store(true, std::memory_order_release);
  gone_.store(true, std::memory_order_release);
  // The process thread tells of the end when its wait fails; any other call comes from the listening
  // thread, which ends right after it (jackd2's) or goes back to waiting in its loop (PipeWire's).
  jack_client_t* handle = handle_.load(std::memory_order_acquire);
  if (handle == nullptr || !pthread_equal(pthread_self(), jack_client_thread_id(handle)))
    listener_.store(static_cast<pid_t>(syscall(SYS_gettid)), std::memory_order_release);
  // closed as soon as it can be, on the control thread: nothing of a new server may be opened beside it
  PostJackCall([] { CloseClientsOfGoneServers(); });
}

}  // namespace jackio
