#include "support/JackServer.h"

#include <dirent.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <vector>

#include "platform/jack/ClientOpenCloseGate.h"
#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackClient.h"
#include "platform/sound/Mixer.h"

namespace {
void Quiet(const char*) {}
}  // namespace

JackServer::JackServer(int period, int rate, char digit)
    : period_(std::to_string(period)), rate_(std::to_string(rate)) {
  name_ = "korvil-test-" + std::to_string(getpid());
  if (digit != 0) name_ += digit;
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  Spawn();
}

namespace {

pid_t SpawnServer(const std::string& name, const std::string& period, const std::string& rate) {
  const char* path = "/usr/bin/jackd";
  if (access(path, X_OK) != 0) return -1;
  return SpawnQuietly({path, "--no-realtime", "-n", name, "-d", "dummy", "-r", rate, "-p", period});
}

// Ends a server with SIGTERM (so that it signs off), SIGKILL after 5 s.
void StopServer(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);  // one a test stopped (as a hung server) ends as well
  int status = 0;
  for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

// libjack keeps a metadata database of the user's beside the servers, guarded by a lock inside its files.
// A process killed while it holds that lock (any JACK program, a test's own included) leaves every later
// client and server of the user waiting for it for good. jackd removes the files when it ends; here they
// are removed when a client that needs no server cannot even get past them.
void ClearWedgedJackMetadata() {
  if (JackMetadataUsable()) return;
  const std::string folder = "/dev/shm/jack_db-" + std::to_string(getuid());
  for (const char* file : {"/__db.001", "/__db.002", "/__db.003", "/metadata.db"})
    unlink((folder + file).c_str());
  std::fprintf(stderr, "note: libjack's metadata database in %s was locked for good and is made anew\n",
               folder.c_str());
}

}  // namespace

bool JackMetadataUsable() {
  // a client that needs no server still opens the database first
  return !RunTool({"/usr/bin/env", "JACK_NO_START_SERVER=1", "/usr/bin/jack_lsp", "-s", "korvil-test-no-such-server"},
                  ToolOutput::Discarded, ToolHang::IsTheAnswer)
              .hung;
}

int JackDatabaseLocksHeld() {
  const std::string folder = "/dev/shm/jack_db-" + std::to_string(getuid());
  const ToolEnd end = RunTool({"/usr/bin/db5.3_stat", "-x", "-h", folder}, ToolOutput::Kept);
  if (end.status != 0) return -1;
  const std::string& stat = end.output;
  // lines of "<count><TAB><what>"
  const auto count = [&stat](const std::string& what) {
    std::smatch m;
    return std::regex_search(stat, m, std::regex("(^|\n)([0-9]+)\t" + what + "\n")) ? std::stoi(m[2]) : -1;
  };
  const int inUse = count("Mutex in-use count");
  const int buffers = count("mpool buffer");
  if (inUse < 0) return -1;
  return inUse - std::max(buffers, 0);
}

bool ASecondServerComesUp() {
  const std::string name = "korvil-second-" + std::to_string(getpid());
  const pid_t server = SpawnServer(name, "256", "44100");
  if (server <= 0) return false;
  bool up = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!up && std::chrono::steady_clock::now() < until) {
    up = RunQuietly({"/usr/bin/env", "JACK_NO_START_SERVER=1", "/usr/bin/jack_lsp", "-s", name}) == 0;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  StopServer(server);
  JackServer::RemoveLeftovers(name);
  return up;
}

void JackServer::Spawn() {
  ClearWedgedJackMetadata();
  pid_ = SpawnServer(name_, period_, rate_);
}

void JackServer::RemoveLeftovers(const std::string& name) {
  // "jack_sem.<uid>_<server>_<client>" and the server's socket "jack_<server>_<uid>_0"; the "_" after the
  // name keeps the servers whose names go on from this one (a second server's digit) apart
  const std::string semaphores = "jack_sem." + std::to_string(getuid()) + "_" + name + "_";
  const std::string socket = "jack_" + name + "_";
  DIR* dir = opendir("/dev/shm");
  if (dir == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    if (file.rfind(semaphores, 0) == 0 || file.rfind(socket, 0) == 0) found.push_back(file);
  }
  closedir(dir);
  for (const std::string& file : found) unlink(("/dev/shm/" + file).c_str());
}

bool JackCallWaitsOnServer(pid_t pid) {
  const std::string process = "/proc/" + std::to_string(pid);
  DIR* tasks = opendir((process + "/task").c_str());
  if (tasks == nullptr) return false;
  // libjack's own threads, made by the control thread, inherit its name: the control thread came first
  long first = 0;
  while (const dirent* entry = readdir(tasks)) {
    const long tid = std::atol(entry->d_name);
    std::ifstream comm(process + "/task/" + entry->d_name + "/comm");
    std::string name;
    if (tid > 0 && std::getline(comm, name) && name == "jack control" && (first == 0 || tid < first)) first = tid;
  }
  closedir(tasks);
  // blocked in read(2) on a socket, as a call waiting for its server's answer
  return first > 0 && jackio::ThreadWaitsOnSocket(pid, static_cast<pid_t>(first));
}

void JackServer::ReclaimStaleTestServers() {
  std::ifstream in("/dev/shm/jack-shm-registry", std::ios::binary);
  const std::string registry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex entry("jack-" + std::to_string(getuid()) + ":(korvil-test-[0-9]+):");
  for (std::sregex_iterator it(registry.begin(), registry.end(), entry), end; it != end; ++it) {
    const std::string name = (*it)[1];
    if (name == name_) continue;
    // a server of a name whose owner is gone takes over its place and gives it back when it ends; one
    // whose owner still runs refuses to start
    const pid_t pid = SpawnServer(name, period_, rate_);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    StopServer(pid);
    RemoveLeftovers(name);
  }
}

JackServer::~JackServer() {
  Stop();
  unsetenv("JACK_DEFAULT_SERVER");
}

void JackServer::Stop() {
  if (pid_ > 0) {
    StopServer(pid_);
    pid_ = -1;
    WaitForOwnClientsToClose();
  }
  RemoveLeftovers(name_);
}

bool JackServer::Restart(int signal) {
  if (pid_ > 0) {
    kill(pid_, signal);
    StopServer(pid_);
    pid_ = -1;
  }
  if (!WaitForOwnClientsToClose()) return false;
  RemoveLeftovers(name_);
  Spawn();
  return WaitReady();
}

bool JackServer::WaitForOwnClientsToClose() {
  // the program closes its client once it hears of the server's end; a client of the test's own opened
  // before then would share libjack's state with it
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (jackio::JackClient::OpenCount() > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool JackServer::WaitReady() {
  if (pid_ <= 0) return false;
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != 0) {  // it ended: make room and try again a little later
      pid_ = -1;
      RemoveLeftovers(name_);
      ReclaimStaleTestServers();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      Spawn();
      if (pid_ <= 0) return false;
      continue;
    }
    jack_status_t js{};
    if (jack_client_t* c = jackio::OpenClientInTurn("korvil-test-probe", JackNoStartServer, &js)) {
      // ready once the driver's playback ports exist (the sound output connects to them) and the mixer
      // lists the server as an output device
      const char** ports = jack_get_ports(c, "system:playback", nullptr, JackPortIsInput);
      bool ready = ports != nullptr && ports[0] != nullptr;
      jack_free(ports);
      jack_client_close(c);
      if (ready) {
        mixer::Handle sys = 0;
        mixer::SystemCreate(sys);
        mixer::SystemSetOutput(sys, mixer::OUTPUT_JACK);
        int32_t n = 0;
        mixer::SystemGetNumDrivers(sys, n);
        mixer::SystemRelease(sys);
        if (n > 0) return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}
