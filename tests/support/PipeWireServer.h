#pragma once
// A PipeWire of a test's own, as a Debian desktop runs it: a session bus, pipewire and wireplumber, with a null
// sink (kSinkName) as the only place sound goes, their runtime, configuration and state folders in a
// temporary folder. JACK programs reach it through PipeWire's own libjack: started under pw-jack (see
// Command) with ClientEnvironment(). The servers die with the test process, even when that crashes.
#include <sys/types.h>

#include <string>
#include <vector>

class PipeWireServer {
 public:
  static constexpr const char* kSinkName = "korvil-null-sink";

  // pipewire, wireplumber, pw-jack (pipewire-jack), dbus-daemon and jack_lsp are installed.
  static bool Installed();
  explicit PipeWireServer(int rate = 48000);
  ~PipeWireServer();  // ends the servers (resumed first when paused) and removes the folder
  PipeWireServer(const PipeWireServer&) = delete;
  PipeWireServer& operator=(const PipeWireServer&) = delete;

  bool Started() const { return pipewire_ > 0; }
  pid_t Pid() const { return pipewire_; }
  // Waits until a JACK client on PipeWire's libjack lists the sink's ports; false when it never did.
  bool WaitReady();
  // Kills pipewire outright (no goodbye to its clients), as a crash of the server would.
  void Kill();
  // Stops pipewire (every thread of it) as a hung server would; false when it did not stop.
  bool Pause();
  void Resume();
  // Ends pipewire and wireplumber, whatever state they are in, starts both again and waits until they serve
  // (what `systemctl --user restart pipewire` does); false when they did not come up.
  bool Restart();

  // The environment entries that lead a client to this PipeWire rather than the user's.
  std::vector<std::string> ClientEnvironment() const;
  // `command` run on PipeWire's libjack (through pw-jack).
  static std::vector<std::string> Command(const std::vector<std::string>& command);
  // What `jack_lsp -c` prints for this server: every port, each followed by its connections (indented).
  std::string PortsAndConnections() const;

 private:
  pid_t Spawn(const std::vector<std::string>& args, const std::string& logName) const;
  void StartServers();
  void EndServers();

  std::string dir_;
  int rate_;
  pid_t bus_ = -1;
  pid_t pipewire_ = -1;
  pid_t wireplumber_ = -1;
  bool paused_ = false;
};
