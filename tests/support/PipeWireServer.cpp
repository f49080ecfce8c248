#include "support/PipeWireServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/ProcessStop.h"
#include "support/ToolRun.h"

namespace {

constexpr const char* kBus = "/usr/bin/dbus-daemon";
constexpr const char* kPipeWire = "/usr/bin/pipewire";
constexpr const char* kWirePlumber = "/usr/bin/wireplumber";
constexpr const char* kPwJack = "/usr/bin/pw-jack";
constexpr const char* kJackLsp = "/usr/bin/jack_lsp";

// Only a server that does not come up takes this long.
constexpr auto kComesUpWithin = std::chrono::seconds(60);

void EndProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGCONT);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool Accepts(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}

// Waits until `socketPath` takes connections (a server killed before leaves the file behind).
bool WaitForListener(const std::string& socketPath, pid_t owner) {
  const auto until = std::chrono::steady_clock::now() + kComesUpWithin;
  while (std::chrono::steady_clock::now() < until) {
    if (Accepts(socketPath)) return true;
    if (waitpid(owner, nullptr, WNOHANG) == owner) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

bool PipeWireServer::Installed() {
  for (const char* program : {kBus, kPipeWire, kWirePlumber, kPwJack, kJackLsp})
    if (access(program, X_OK) != 0) return false;
  return true;
}

PipeWireServer::PipeWireServer(int rate) : rate_(rate) {
  char pattern[] = "/tmp/korvil-pipewire-XXXXXX";
  if (!Installed() || mkdtemp(pattern) == nullptr) return;
  dir_ = pattern;
  for (const char* folder : {"/run", "/home", "/state", "/config", "/config/pipewire",
                             "/config/pipewire/pipewire.conf.d"})
    mkdir((dir_ + folder).c_str(), 0700);
  // the sink drives the graph as a sound card would; nothing else of the machine is used
  std::ofstream(dir_ + "/config/pipewire/pipewire.conf.d/korvil-null-sink.conf")
      << "context.properties = { default.clock.rate = " << rate_ << " }\n"
      << "context.objects = [\n"
      << "  { factory = adapter\n"
      << "    args = { factory.name = support.null-audio-sink node.name = \"" << kSinkName << "\"\n"
      << "             media.class = Audio/Sink audio.position = [ FL FR ] object.linger = true\n"
      << "             node.driver = true } }\n"
      << "]\n";
  bus_ = Spawn({kBus, "--session", "--address=unix:path=" + dir_ + "/run/bus", "--nofork", "--nopidfile"}, "bus.log");
  if (bus_ <= 0 || !WaitForListener(dir_ + "/run/bus", bus_)) return;
  StartServers();
}

PipeWireServer::~PipeWireServer() {
  EndServers();
  EndProcess(bus_);
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

pid_t PipeWireServer::Spawn(const std::vector<std::string>& args, const std::string& logName) const {
  const std::string log = dir_ + "/" + logName;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // a test that crashes leaves no server behind
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  // a group of its own, as it is stopped as a hung server (see StopWholly)
  setpgid(0, 0);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  // every file of theirs stays in the test's folder
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
  setenv("PIPEWIRE_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir_ + "/run/bus").c_str(), 1);
  unsetenv("PIPEWIRE_REMOTE");
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

void PipeWireServer::StartServers() {
  pipewire_ = Spawn({kPipeWire}, "pipewire.log");
  if (pipewire_ <= 0 || !WaitForListener(dir_ + "/run/pipewire-0", pipewire_)) return;
  wireplumber_ = Spawn({kWirePlumber}, "wireplumber.log");
}

void PipeWireServer::EndServers() {
  EndProcess(wireplumber_);
  EndProcess(pipewire_);
  paused_ = false;
}

std::vector<std::string> PipeWireServer::ClientEnvironment() const {
  return {"PIPEWIRE_RUNTIME_DIR=" + dir_ + "/run"};
}

std::vector<std::string> PipeWireServer::Command(const std::vector<std::string>& command) {
  std::vector<std::string> args = {kPwJack};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

std::string PipeWireServer::PortsAndConnections() const {
  std::vector<std::string> args = {"/usr/bin/env"};
  for (const std::string& e : ClientEnvironment()) args.push_back(e);
  for (const std::string& a : Command({kJackLsp, "-c"})) args.push_back(a);
  const ToolEnd end = RunTool(args, ToolOutput::Kept);
  return end.status == 0 ? end.output : "";
}

bool PipeWireServer::WaitReady() {
  if (pipewire_ <= 0) return false;
  const auto until = std::chrono::steady_clock::now() + kComesUpWithin;
  const std::string sinkPort = std::string(kSinkName) + ":playback_FL";
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pipewire_, nullptr, WNOHANG) == pipewire_) {
      pipewire_ = -1;
      return false;
    }
    // a session manager that lost a race with the server's start ends: it is started again
    if (wireplumber_ > 0 && waitpid(wireplumber_, nullptr, WNOHANG) == wireplumber_)
      wireplumber_ = Spawn({kWirePlumber}, "wireplumber.log");
    if (PortsAndConnections().find(sinkPort) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void PipeWireServer::Kill() {
  if (pipewire_ <= 0) return;
  Resume();
  kill(pipewire_, SIGKILL);
  waitpid(pipewire_, nullptr, 0);
  pipewire_ = -1;
}

bool PipeWireServer::Pause() {
  if (pipewire_ <= 0 || !StopWholly(pipewire_)) return false;
  paused_ = true;
  return true;
}

void PipeWireServer::Resume() {
  if (pipewire_ <= 0 || !paused_) return;
  kill(pipewire_, SIGCONT);
  paused_ = false;
}

bool PipeWireServer::Restart() {
  EndServers();
  StartServers();
  return WaitReady();
}
