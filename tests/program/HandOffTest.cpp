// Two real instances: a second start that names a file hands its command line to the running window
// instance and ends; the running instance opens the file. Starts that must run on their own do, also
// when the socket is stale, another user's, or its listener does not accept the line. A window that
// could not listen takes over when the listener ends; a line is opened in one instance only. A window
// run ends in order on SIGTERM; a second start signalled while it waits for the window ends there and
// takes its song back. A file manager's selection that meets a window taking no more files (one a signal
// ends, a render, one writing a file) makes one window all the same.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "core/HandOff.h"
#include "support/ProcessStop.h"

namespace {

// Every wait is for the event itself; only a hang reaches this.
constexpr int kHangMs = 120000;

// A program folder holding both executables.
struct TwoBuilds {
  ProgramFolder pf{KORVIL_BIN_OPT};
  TwoBuilds() {
    if (link(KORVIL_BIN_UNOPT, pf.Path("korvil-unopt").c_str()) != 0) {
    }
    mkdir(pf.Path("songs").c_str(), 0755);
    WriteSong(pf.Path("songs/tune.mid"), {{0, 200, 60}, {200, 200, 64}});
  }
  std::string Opt() const { return pf.Path("korvil"); }
  std::string Unopt() const { return pf.Path("korvil-unopt"); }
  std::string Socket() const { return pf.RuntimeDir() + "/korvil-tan"; }
  bool Logged(const std::string& text) const { return pf.Log().find(text) != std::string::npos; }
  bool WaitLogged(const std::string& text, int ms = kHangMs) const {
    return WaitUntil([&] { return Logged(text); }, ms);
  }
};

// A first instance, started and idle.
std::unique_ptr<BackgroundRun> StartFirst(TwoBuilds& t, const std::string& exe) {
  auto first = std::make_unique<BackgroundRun>(t.pf, exe, std::vector<std::string>{"/nosound"});
  EXPECT_TRUE(t.WaitLogged("Processing command line: /nosound")) << t.pf.Log();
  struct stat st{};
  EXPECT_TRUE(WaitUntil([&] { return lstat(t.Socket().c_str(), &st) == 0; }, kHangMs));
  return first;
}

TEST(HandOff, ASecondStartHandsItsFileToTheRunningInstanceWhichPlaysIt) {
  TwoBuilds t;
  auto first = StartFirst(t, t.Opt());

  // The first start wrote the start-up report.
  const std::string log = t.pf.Log();
  for (const char* line :
       {"------------------------------------------------", "----            PROGRAM STARTING            ----",
        "OS by Environ:", "   by uname:         Linux", "   architecture:     ", "Non-Unicode charset: ",
        "CPU count:           ", "    speed:           ", "RAM available:       ", "    installed:       ",
        "AC status:           ", "reads double-byte characters (2 bytes = 1 char)."})
    EXPECT_NE(log.find(line), std::string::npos) << line;

  // The other build, from another folder, with a relative name.
  BackgroundRun second(t.pf, t.Unopt(), {"tune.mid"}, t.pf.Path("songs"));
  EXPECT_EQ(second.Wait(kHangMs), 0) << second.Err();
  const std::string absolute = t.pf.Path("songs/tune.mid");
  ASSERT_TRUE(t.WaitLogged("LoadNewMIDI(" + absolute + ")")) << t.pf.Log();
  EXPECT_TRUE(t.Logged("Passing command line to old instance (hWnd=" + std::to_string(first->Pid()) + ")"));
  EXPECT_TRUE(t.Logged("Processing command line:  \"" + absolute + "\""));
  EXPECT_FALSE(t.Logged("PROGRAM STARTING")) << "the second start ended before its own start-up";
  EXPECT_TRUE(t.WaitLogged("Starting playback..."));

  // SIGTERM: the close request, the settings saved, the whole shutdown logged, exit status 0.
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err();
  EXPECT_EQ(t.pf.LastLogLine().find(kLastLogLine) != std::string::npos, true) << t.pf.LastLogLine();
  EXPECT_TRUE(t.Logged("SIGTERM received"));
  EXPECT_TRUE(t.Logged("Saving config: startup.cfg"));
  EXPECT_TRUE(PathExists(t.pf.Path("startup.cfg")));
  EXPECT_FALSE(PathExists(t.Socket())) << "the socket goes with the instance";
}

TEST(HandOff, StartsThatAskForTheirOwnInstanceRunOnTheirOwn) {
  TwoBuilds t;
  auto first = StartFirst(t, t.Opt());
  for (const char* option : {"/new", "/console", "/invisible"}) {
    BackgroundRun second(t.pf, t.Opt(), {option, t.pf.Path("songs/tune.mid")});
    if (std::string(option) == "/new") {
      ASSERT_TRUE(t.WaitLogged("Starting playback...")) << option;
      second.Signal(SIGTERM);
    }
    EXPECT_EQ(second.Wait(kHangMs), 0) << option << second.Err();
    EXPECT_TRUE(t.Logged("PROGRAM STARTING")) << option;
    EXPECT_FALSE(t.Logged("Passing command line")) << option;
  }
  // The first instance kept its socket through all of it.
  struct stat st{};
  EXPECT_EQ(lstat(t.Socket().c_str(), &st), 0);
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(kHangMs), 0);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HandOff, AWindowStartedBesideTheListenerTakesOverWhenItEnds) {
  TwoBuilds t;
  auto first = StartFirst(t, t.Opt());
  BackgroundRun second(t.pf, t.Opt(), {"/new", "/nosound"});
  ASSERT_TRUE(t.WaitLogged("WARNING: Not listening for command lines of later starts: another instance is listening."))
      << t.pf.Log();

  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err();
  ASSERT_TRUE(t.WaitLogged("Listening for command lines of later starts: the instance that did so has ended."))
      << t.pf.Log();

  // The next start hands its song to the window that is left instead of opening one more.
  const std::string song = t.pf.Path("songs/tune.mid");
  BackgroundRun third(t.pf, t.Opt(), {song});
  EXPECT_EQ(third.Wait(kHangMs), 0) << third.Err();
  ASSERT_TRUE(t.WaitLogged("LoadNewMIDI(" + song + ")")) << t.pf.Log();
  EXPECT_TRUE(t.Logged("Passing command line to old instance (hWnd=" + std::to_string(second.Pid()) + ")"));
  EXPECT_TRUE(t.Logged("Processing command line:  \"" + song + "\""));
  EXPECT_FALSE(t.Logged("PROGRAM STARTING")) << "the third start ended before its own start-up";

  second.Signal(SIGTERM);
  EXPECT_EQ(second.Wait(kHangMs), 0) << second.Err();
}

// The desktop removes the runtime folder when the user's last session ends and makes it again at the next
// login, while the window runs on.
void RemoveRuntimeFolder(const ProgramFolder& pf) { std::filesystem::remove_all(pf.RuntimeDir()); }
void MakeRuntimeFolder(const ProgramFolder& pf) { mkdir(pf.RuntimeDir().c_str(), 0700); }

// A start with a song, run from `folder` beside the window whose runtime folder is `runtime`: true once it has
// handed its song to the window `window` and ended. One that opened a window of its own is ended.
bool HandedTo(pid_t window, const ProgramFolder& folder, const std::string& song, const std::string& runtime) {
  BackgroundRun start(folder, folder.Path("korvil"), {song}, "", {"XDG_RUNTIME_DIR=" + runtime});
  WaitUntil([&] { return start.Wait(0) >= 0 || Has(folder.Log(), "PROGRAM STARTING"); }, kHangMs);
  const std::string log = folder.Log();
  const bool handed = start.Wait(0) == 0 && !Has(log, "PROGRAM STARTING") &&
                      Has(log, "Passing command line to old instance (hWnd=" + std::to_string(window) + ")");
  if (!handed) ADD_FAILURE() << "the start did not hand its song over\n" << log << start.Err();
  start.Signal(SIGTERM);
  start.Wait(kHangMs);
  return handed;
}

// A window whose socket went with the runtime folder makes it again by itself once the folder is back (at once,
// or after a while without one): a later start is handed to it instead of opening a window of its own.
TEST(HandOff, AWindowWhoseRuntimeFolderWasMadeAgainIsReachedAgain) {
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "made again at once" : "made again after the window found none");
    TwoBuilds t;
    auto first = StartFirst(t, t.Unopt());
    RemoveRuntimeFolder(t.pf);
    if (!atOnce) {
      ASSERT_TRUE(t.WaitLogged("WARNING: Not listening for command lines of later starts: \"" + t.Socket() +
                               ".lock\" could not be opened"))
          << t.pf.Log();
    }
    MakeRuntimeFolder(t.pf);
    struct stat st{};
    ASSERT_TRUE(WaitUntil([&] { return lstat(t.Socket().c_str(), &st) == 0; }, kHangMs)) << t.pf.Log();
    EXPECT_TRUE(t.Logged("WARNING: The socket for command lines of later starts is gone from its folder"));
    if (!atOnce) {
      EXPECT_TRUE(t.Logged("Listening for command lines of later starts.")) << t.pf.Log();
    }

    ProgramFolder laterFolder(KORVIL_BIN_OPT);
    const std::string song = t.pf.Path("songs/tune.mid");
    if (HandedTo(first->Pid(), laterFolder, song, t.pf.RuntimeDir())) {
      EXPECT_TRUE(t.WaitLogged("LoadNewMIDI(" + song + ")")) << t.pf.Log();
    }

    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err();
    EXPECT_FALSE(PathExists(t.Socket())) << "the socket goes with the window";
  }
}

// The runtime folder is made again and another window takes the place there before the first looks at its own:
// the two windows meet, one holding the place and the other waiting for it. Whichever of them ends, the one
// left takes the songs of later starts: the first leaves the socket that the second made, as it finds its own gone
// and as it ends; the second, ending, leaves the place to the first.
TEST(HandOff, TwoWindowsThatMetAfterTheRuntimeFolderWasMadeAgainLeaveThePlaceToTheOneLeft) {
  for (const bool firstEnds : {true, false}) {
    SCOPED_TRACE(firstEnds ? "the first window ends" : "the second window ends");
    TwoBuilds t;
    auto first = StartFirst(t, t.Opt());
    // held while the second window takes the place: it looks at its own only once the second holds it
    ASSERT_TRUE(StopWholly(first->Pid())) << "the window did not stop";
    RemoveRuntimeFolder(t.pf);
    MakeRuntimeFolder(t.pf);
    const std::string runtime = "XDG_RUNTIME_DIR=" + t.pf.RuntimeDir();
    ProgramFolder secondFolder(KORVIL_BIN_OPT);
    BackgroundRun second(secondFolder, secondFolder.Path("korvil"), {"/nosound"}, "", {runtime});
    struct stat st{};
    const bool taken = WaitUntil([&] { return lstat(t.Socket().c_str(), &st) == 0; }, kHangMs);
    first->Signal(SIGCONT);
    ASSERT_TRUE(taken) << secondFolder.Log() << second.Err();
    ASSERT_TRUE(
        t.WaitLogged("WARNING: Not listening for command lines of later starts: another instance is listening."))
        << t.pf.Log();

    ASSERT_EQ(lstat(t.Socket().c_str(), &st), 0);
    const ino_t secondSocket = st.st_ino;
    BackgroundRun& ending = firstEnds ? *first : second;
    ending.Signal(SIGTERM);
    EXPECT_EQ(ending.Wait(kHangMs), 0) << ending.Err();
    const BackgroundRun& left = firstEnds ? second : *first;
    const ProgramFolder& leftFolder = firstEnds ? secondFolder : t.pf;
    if (firstEnds) {
      // the very socket: one the second window made again (it looks now and then) would not do
      EXPECT_TRUE(lstat(t.Socket().c_str(), &st) == 0 && st.st_ino == secondSocket)
          << "the ending window removed the socket of the other";
      EXPECT_FALSE(Has(secondFolder.Log(), "The socket for command lines of later starts is gone"))
          << "the ending window removed the socket of the other";
    } else {
      ASSERT_TRUE(t.WaitLogged("Listening for command lines of later starts: the instance that did so has ended."))
          << t.pf.Log();
    }

    ProgramFolder laterFolder(KORVIL_BIN_OPT);
    for (int i = 0; i < 2; ++i) {
      const std::string song = t.pf.Path("songs/later" + std::to_string(i) + ".mid");
      WriteSong(song, {{0, 200, 67 + i}});
      if (HandedTo(left.Pid(), laterFolder, song, t.pf.RuntimeDir())) {
        EXPECT_TRUE(WaitUntil([&] { return Has(leftFolder.Log(), "LoadNewMIDI(" + song + ")"); }, kHangMs))
            << i << leftFolder.Log();
      }
    }

    BackgroundRun& last = firstEnds ? second : *first;
    last.Signal(SIGTERM);
    EXPECT_EQ(last.Wait(kHangMs), 0) << last.Err();
  }
}

// A file manager opens a selection of files by starting the program once per file, all at the same moment, each
// here from a program folder of its own: one start becomes the window, the others hand their files to it while
// it is still starting, and it opens every one of them.
TEST(HandOff, StartsAtTheSameMomentMakeOneWindowThatOpensEveryFile) {
  for (const std::string& exe : BothExecutables()) {
    SCOPED_TRACE(ExeLabel(exe));
    constexpr int kStarts = 3;
    std::vector<std::unique_ptr<ProgramFolder>> folders;
    for (int i = 0; i < kStarts; ++i) folders.push_back(std::make_unique<ProgramFolder>(exe));
    const std::string runtime = "XDG_RUNTIME_DIR=" + folders[0]->RuntimeDir();
    std::vector<std::string> songs;
    for (int i = 0; i < kStarts; ++i) {
      songs.push_back(folders[0]->Path("song" + std::to_string(i) + ".mid"));
      WriteSong(songs.back(), {{0, 200, 60 + i}});
    }
    std::vector<std::unique_ptr<BackgroundRun>> starts;
    for (int i = 0; i < kStarts; ++i) {
      const ProgramFolder& pf = *folders[size_t(i)];
      const std::string name = exe.substr(exe.rfind('/') + 1);
      starts.push_back(std::make_unique<BackgroundRun>(pf, pf.Path(name), std::vector<std::string>{songs[size_t(i)]},
                                                       "", std::vector<std::string>{runtime}));
    }
    auto opened = [&](const std::string& song) {
      for (const auto& pf : folders)
        if (Has(pf->Log(), "LoadNewMIDI(" + song + ")")) return true;
      return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return opened(songs[0]) && opened(songs[1]) && opened(songs[2]); }, kHangMs));

    int windows = 0;
    for (int i = 0; i < kStarts; ++i) {
      const std::string log = folders[size_t(i)]->Log();
      if (!Has(log, "PROGRAM STARTING")) {
        EXPECT_TRUE(Has(log, "Passing command line to old instance")) << log;
        EXPECT_EQ(starts[size_t(i)]->Wait(kHangMs), 0) << starts[size_t(i)]->Err();
        continue;
      }
      ++windows;
      for (const std::string& song : songs) EXPECT_EQ(Count(log, "LoadNewMIDI(" + song + ")"), 1) << song << log;
      starts[size_t(i)]->Signal(SIGTERM);
      EXPECT_EQ(starts[size_t(i)]->Wait(kHangMs), 0) << starts[size_t(i)]->Err();
    }
    EXPECT_EQ(windows, 1);
  }
}

// The running instance is stopped until the new start has given up waiting: the start plays the song
// and the running instance, once it runs again, drops the late line instead of opening it too.
TEST(HandOff, ALineTheSenderGaveUpOnIsNotOpenedAgain) {
  TwoBuilds t;
  auto first = StartFirst(t, t.Opt());
  ASSERT_TRUE(StopWholly(first->Pid())) << "the window did not stop";
  const std::string song = t.pf.Path("songs/tune.mid");
  BackgroundRun start(t.pf, t.Opt(), {song});
  const bool gaveUp =
      t.WaitLogged("WARNING: The running instance did not accept the command line - starting as a new instance.");
  first->Signal(SIGCONT);
  ASSERT_TRUE(gaveUp) << t.pf.Log();
  ASSERT_TRUE(t.WaitLogged("WARNING: Refused a command line passed by another instance: the start that sent it "
                           "stopped waiting and runs on its own."))
      << t.pf.Log();
  ASSERT_TRUE(t.WaitLogged("Starting playback...")) << t.pf.Log();
  EXPECT_EQ(Count(t.pf.Log(), "LoadNewMIDI(" + song + ")"), 1u) << t.pf.Log();
  EXPECT_EQ(start.Wait(0), -1) << "the start runs as its own instance";

  start.Signal(SIGTERM);
  EXPECT_EQ(start.Wait(kHangMs), 0) << start.Err();
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err();
}

// The longest a second start waits for the window's acknowledgement before it runs on its own.
constexpr auto kStartGivesUpAfter = std::chrono::seconds(5);

// A listener of the test's own that takes the frame and never acknowledges it; it keeps what the start
// sent after the frame, until the start closed the connection.
class HoldingListener {
 public:
  explicit HoldingListener(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 4) == 0;
    thread_ = std::thread([this] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string got;
      char buf[4096];
      ssize_t n;
      while ((n = read(c, buf, sizeof buf)) > 0) {
        got.append(buf, size_t(n));
        if (got.size() >= 8 && !framed_) {
          uint32_t count = 0;
          for (int i = 7; i >= 4; --i) count = count << 8 | uint8_t(got[size_t(i)]);
          if (got.size() >= 8 + size_t(count)) {
            frameBytes_ = 8 + size_t(count);
            framed_ = true;
          }
        }
      }
      if (framed_) after_ = got.substr(frameBytes_);
      close(c);
      closed_ = true;
    });
  }
  ~HoldingListener() {
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  bool Ok() const { return ok_; }
  bool Framed() const { return framed_; }
  bool Closed() const { return closed_; }
  std::string After() const { return closed_ ? after_ : ""; }

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::atomic<bool> framed_{false}, closed_{false};
  size_t frameBytes_ = 0;
  std::string after_;
  std::thread thread_;
};

// Whether the process's main thread waits in poll(2): a start that has logged that it passes its command
// line on polls only once its frame has gone, for the window's answer.
bool WaitsInPoll(pid_t pid) {
  const std::string line = ReadFileBytes("/proc/" + std::to_string(pid) + "/syscall");
  char* end = nullptr;
  const long number = std::strtol(line.c_str(), &end, 10);
  if (end == line.c_str()) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

enum class Unanswering { StoppedWindow, HoldingListener };

// Ctrl+C or SIGTERM to a second start that waits for a window that does not answer (stopped, as one busy
// with its own start; or one that holds the frame) ends the start there, as a signalled start ends, before
// its own give-up would have let it run on its own; its song is withdrawn: the window, once it goes on, does
// not open it, and takes the next start's song.
TEST(HandOff, ASignalEndsTheWaitForTheWindowAndWithdrawsTheSong) {
  using Clock = std::chrono::steady_clock;
  struct Row {
    Unanswering window;
    bool unopt;
    int signal;
    const char* name;
  } rows[] = {{Unanswering::StoppedWindow, false, SIGTERM, "SIGTERM, stopped window"},
              {Unanswering::HoldingListener, true, SIGINT, "SIGINT, window holding the frame"}};
  for (const Row& row : rows) {
    // A start the test signalled only after its own give-up (a machine too busy to let the test look at the
    // log) proves nothing: it is made again.
    bool judged = false;
    for (int attempt = 0; attempt < 4 && !judged; ++attempt) {
      SCOPED_TRACE(row.name);
      TwoBuilds t;
      std::unique_ptr<BackgroundRun> first;
      std::unique_ptr<HoldingListener> holder;
      pid_t window = getpid();
      if (row.window == Unanswering::StoppedWindow) {
        first = StartFirst(t, t.Opt());
        window = first->Pid();
        ASSERT_TRUE(StopWholly(first->Pid())) << "the window did not stop";
      } else {
        holder = std::make_unique<HoldingListener>(t.Socket());
        ASSERT_TRUE(holder->Ok());
      }
      const std::string song = t.pf.Path("songs/tune.mid");
      const std::string passing = "Passing command line to old instance (hWnd=" + std::to_string(window) + ")";
      // The start empties the log, and the stopped window writes none meanwhile: the log is the start's.
      // The last moment it was seen without the line: the start's own give-up comes 5 s after the line.
      Clock::time_point notYet = Clock::now();
      BackgroundRun start(t.pf, row.unopt ? t.Unopt() : t.Opt(), {song});
      for (const auto began = notYet;;) {
        const auto looked = Clock::now();
        if (Has(t.pf.Log(), passing) || looked - began > std::chrono::milliseconds(kHangMs)) break;
        notYet = looked;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(Has(t.pf.Log(), passing)) << t.pf.Log() << start.Err();
      if (holder) {
        ASSERT_TRUE(WaitUntil([&] { return holder->Framed(); }, kHangMs)) << t.pf.Log();
      } else {
        ASSERT_TRUE(WaitUntil([&] { return WaitsInPoll(start.Pid()); }, kHangMs)) << t.pf.Log();
      }
      start.Signal(row.signal);
      const bool late = Clock::now() - notYet >= kStartGivesUpAfter;
      const int status = start.Wait(kHangMs);
      const std::string log = t.pf.Log();
      if (first) first->Signal(SIGCONT);
      if (late) continue;
      judged = true;

      // it ended as a signalled start does, before it could run on its own
      EXPECT_EQ(status, 0) << start.Err() << log;
      EXPECT_FALSE(Has(log, "did not accept the command line")) << log;
      EXPECT_FALSE(Has(log, "PROGRAM STARTING")) << log;
      ASSERT_TRUE(Has(log, "The command line is withdrawn: the running instance does not open it.")) << log;
      const std::string name = row.signal == SIGINT ? "SIGINT" : "SIGTERM";
      EXPECT_TRUE(Has(log, name + " received - ending the program.")) << log;
      EXPECT_TRUE(Has(log, "The program is ending - the start goes no further.")) << log;
      if (holder) {
        ASSERT_TRUE(WaitUntil([&] { return holder->Closed(); }, kHangMs));
        EXPECT_EQ(holder->After(), std::string("\x02\0\0\0", 4)) << "the song is withdrawn";
        continue;
      }

      // The window goes on: it drops the withdrawn song, and opens the next start's.
      const std::string dropped = "WARNING: Refused a command line passed by another instance: the start that sent "
                                  "it was ended by a signal and withdrew it.";
      EXPECT_TRUE(WaitUntil([&] { return t.Logged(dropped) || t.Logged("LoadNewMIDI(" + song + ")"); }, kHangMs));
      EXPECT_TRUE(t.Logged(dropped)) << t.pf.Log();
      EXPECT_EQ(Count(t.pf.Log(), "LoadNewMIDI(" + song + ")"), 0u) << t.pf.Log();
      const std::string other = t.pf.Path("songs/other.mid");
      WriteSong(other, {{0, 200, 67}});
      BackgroundRun next(t.pf, t.Opt(), {other});
      EXPECT_EQ(next.Wait(kHangMs), 0) << next.Err();
      ASSERT_TRUE(t.WaitLogged("LoadNewMIDI(" + other + ")")) << t.pf.Log();
      first->Signal(SIGTERM);
      EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err();
    }
    EXPECT_TRUE(judged) << row.name << ": never signalled before the start's own give-up";
  }
}

// A window that a signal ends opens no more songs, and loses none. A start whose song reaches it as the signal
// comes is refused and plays the song itself; a start that had the acknowledgement and answers only as the
// signal comes has ended already: the window names its song in the log instead of opening it.
TEST(HandOff, AWindowEndedByASignalRefusesASongOrNamesTheOneItTook) {
  using Clock = std::chrono::steady_clock;
  enum class Start { WaitingForTheWindow, AnsweringAsTheSignalComes };
  for (const Start kind : {Start::WaitingForTheWindow, Start::AnsweringAsTheSignalComes}) {
    const bool waiting = kind == Start::WaitingForTheWindow;
    SCOPED_TRACE(waiting ? "a start waiting for the window" : "a start answering as the signal comes");
    // A start that gave up waiting before the window went on (a machine too busy to let the test go on in
    // time) plays its song itself whatever the window does: it is made again.
    bool judged = false;
    for (int attempt = 0; attempt < 4 && !judged; ++attempt) {
      TwoBuilds t;
      auto first = StartFirst(t, t.Opt());
      const std::string song = t.pf.Path("songs/tune.mid");
      std::unique_ptr<BackgroundRun> start;
      int raw = -1;
      Clock::time_point sent;
      if (waiting) {
        // the window is stopped while the start sends its song: the signal and the song wait for it together
        ASSERT_TRUE(StopWholly(first->Pid())) << "the window did not stop";
        start = std::make_unique<BackgroundRun>(t.pf, t.Opt(), std::vector<std::string>{song});
        ASSERT_TRUE(t.WaitLogged("Passing command line to old instance")) << t.pf.Log() << start->Err();
        sent = Clock::now();
        ASSERT_TRUE(WaitUntil([&] { return WaitsInPoll(start->Pid()); }, kHangMs)) << t.pf.Log();
        first->Signal(SIGTERM);
      } else {
        // a start of the test's own: it has the acknowledgement, and the window is stopped before its answer
        raw = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, t.Socket().c_str());
        ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string text = CommandLineToUtf16LE("\"" + song + "\"");
        std::string frame(8, '\0');
        frame[4] = char(text.size() & 0xFF);
        frame[5] = char(text.size() >> 8 & 0xFF);
        frame += text;
        ASSERT_EQ(write(raw, frame.data(), frame.size()), ssize_t(frame.size()));
        char ack[4];
        ASSERT_EQ(read(raw, ack, 4), 4);
        ASSERT_TRUE(StopWholly(first->Pid())) << "the window did not stop";
        first->Signal(SIGTERM);
        const char answer[4] = {1, 0, 0, 0};
        ASSERT_EQ(send(raw, answer, 4, MSG_NOSIGNAL), 4);
      }
      const bool late = waiting && Clock::now() - sent >= kStartGivesUpAfter;
      first->Signal(SIGCONT);
      EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err() << t.pf.Log();
      if (raw >= 0) close(raw);
      if (late) {
        start->Signal(SIGTERM);
        start->Wait(kHangMs);
        continue;
      }
      const std::string opened = "LoadNewMIDI(" + song + ")";
      const std::string named = "The program is ending - the song passed by another instance is not opened: " + song;
      if (waiting && !t.Logged("Refused a command line passed by another instance while the program ends")) {
        // The song and the signal reach the window together when it goes on, and the signal may be taken on
        // another of its threads a moment after its loop took the song: the window then opened the song or named
        // it, and the start ended as one that handed it over. That says nothing of the refusal: made again.
        const std::string log = t.pf.Log();
        EXPECT_EQ(Count(log, opened) + Count(log, named), 1) << log;
        EXPECT_EQ(start->Wait(kHangMs), 0) << start->Err();
        continue;
      }
      if (!waiting && !Has(t.pf.Log(), named)) {
        // the answer and the signal reach the window together too: its loop may take the answer first, and
        // the window then opened the song (once). Made again.
        EXPECT_EQ(Count(t.pf.Log(), opened), 1) << t.pf.Log();
        continue;
      }
      judged = true;
      if (waiting) {
        ASSERT_TRUE(t.WaitLogged(opened)) << t.pf.Log();
        const std::string log = t.pf.Log();
        EXPECT_TRUE(Has(log, "Refused a command line passed by another instance while the program ends: it starts "
                             "on its own."))
            << log;
        EXPECT_TRUE(Has(log, "The running instance did not accept the command line - starting as a new instance."))
            << log;
        EXPECT_EQ(Count(log, opened), 1) << log;
        EXPECT_EQ(start->Wait(0), -1) << "the start runs as its own instance";
        start->Signal(SIGTERM);
        EXPECT_EQ(start->Wait(kHangMs), 0) << start->Err();
      } else {
        const std::string log = t.pf.Log();
        EXPECT_TRUE(Has(log, named)) << log;
        EXPECT_EQ(Count(log, opened), 0) << log;
        EXPECT_NE(t.pf.LastLogLine().find(kLastLogLine), std::string::npos) << t.pf.LastLogLine();
      }
    }
    EXPECT_TRUE(judged) << "the start always gave up before the window went on, or the window never refused it";
  }
}

// A song of `seconds` seconds, one note every half second.
void WriteLongSong(const std::string& path, int seconds) {
  std::vector<SongNote> notes;
  for (int ms = 0; ms < seconds * 1000; ms += 500) notes.push_back({ms, 400, 60 + (ms / 500) % 12});
  WriteSong(path, notes);
}

// A render-only run cannot open a song and never takes the window's place: a start beside it plays its song
// itself, as the window that later starts hand their songs to, and the file is written whole.
TEST(HandOff, AStartBesideARenderPlaysItsSongItself) {
  TwoBuilds t;
  const std::string long_song = t.pf.Path("songs/long.mid");
  WriteLongSong(long_song, 240);
  const std::string wav = t.pf.Path("long.wav");
  BackgroundRun render(t.pf, t.Opt(), {"/writewavonly", "[" + wav + "]", long_song});
  ASSERT_TRUE(t.WaitLogged("WriteWAV() - START")) << t.pf.Log() << render.Err();
  render.Signal(SIGSTOP);  // held in the middle of writing while the start comes
  ASSERT_EQ(render.Wait(0), -1) << "the render ended before the start";

  const std::string song = t.pf.Path("songs/tune.mid");
  BackgroundRun start(t.pf, t.Opt(), {song});
  const bool played = t.WaitLogged("Starting playback...");
  render.Signal(SIGCONT);
  ASSERT_TRUE(played) << t.pf.Log();
  EXPECT_TRUE(t.Logged("LoadNewMIDI(" + song + ")"));
  EXPECT_FALSE(t.Logged("Passing command line")) << "the render holds no place for the start to meet";
  EXPECT_EQ(start.Wait(0), -1) << "the start runs as its own instance";

  // The start is the window: the next start hands its song to it.
  const std::string other = t.pf.Path("songs/other.mid");
  WriteSong(other, {{0, 200, 67}});
  BackgroundRun next(t.pf, t.Opt(), {other});
  EXPECT_EQ(next.Wait(kHangMs), 0) << next.Err();
  ASSERT_TRUE(t.WaitLogged("LoadNewMIDI(" + other + ")")) << t.pf.Log();
  EXPECT_TRUE(t.Logged("Passing command line to old instance (hWnd=" + std::to_string(start.Pid()) + ")"));

  EXPECT_EQ(render.Wait(kHangMs), 0) << render.Err();
  const WavData w = ReadWav(wav);
  ASSERT_TRUE(w.valid);
  EXPECT_GT(w.left.size(), 44100u * 240);
  EXPECT_EQ(w.dataSize, w.left.size() * 4);
  EXPECT_EQ(w.riffSize, w.dataSize + 36);
  EXPECT_EQ(ReadFileBytes(wav).size(), w.dataSize + 44u);

  start.Signal(SIGTERM);
  EXPECT_EQ(start.Wait(kHangMs), 0) << start.Err();
}

// A file manager's selection: one window start per file, all at once, each from a program folder of its own
// (so with a log of its own) and all with the runtime folder `runtime`, beside the window they meet there.
class Selection {
 public:
  Selection(const std::string& exe, int count, const std::string& runtime, const std::string& songFolder) {
    const std::string name = exe.substr(exe.rfind('/') + 1);
    for (int i = 0; i < count; ++i) {
      folders_.push_back(std::make_unique<ProgramFolder>(exe));
      songs_.push_back(songFolder + "/picked" + std::to_string(i) + ".mid");
      WriteSong(songs_.back(), {{0, 200, 60 + i}});
    }
    for (size_t i = 0; i < folders_.size(); ++i)
      starts_.push_back(std::make_unique<BackgroundRun>(*folders_[i], folders_[i]->Path(name),
                                                        std::vector<std::string>{songs_[i]}, "",
                                                        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime}));
  }
  size_t Size() const { return starts_.size(); }
  BackgroundRun& Start(size_t i) { return *starts_[i]; }
  std::string Log(size_t i) const { return folders_[i]->Log(); }
  const std::vector<std::string>& Songs() const { return songs_; }
  std::string Logs() const {
    std::string all;
    for (size_t i = 0; i < Size(); ++i) all += "--- start " + std::to_string(i) + ":\n" + Log(i) + starts_[i]->Err();
    return all;
  }
  // Every start has sent its song to the window `pid` and waits for the answer.
  bool AllSentTo(pid_t pid) const {
    for (size_t i = 0; i < Size(); ++i)
      if (!Has(Log(i), "Passing command line to old instance (hWnd=" + std::to_string(pid) + ")") ||
          !WaitsInPoll(starts_[i]->Pid()))
        return false;
    return true;
  }
  // Ends the starts still running (a failed check leaves windows behind).
  void EndAll() {
    for (auto& start : starts_) {
      start->Signal(SIGTERM);
      start->Wait(kHangMs);
    }
  }

 private:
  std::vector<std::unique_ptr<ProgramFolder>> folders_;
  std::vector<std::string> songs_;
  std::vector<std::unique_ptr<BackgroundRun>> starts_;
};

constexpr char kNamedAtTheEnd[] = "The program is ending - the song passed by another instance is not opened: ";

// What a selection comes to: every song opened once, by one of its starts or by the window it met (before that
// one's end), or named in that window's log (`metLog`) as it ends; at most one window of the selection's own;
// every other start handed its song over and ended with status 0. Waits for every song first. The selection's
// window, when there is one, is left running: its index, or -1.
int ExpectOneWindowOpensEverySong(Selection& selection, const std::function<std::string()>& metLog) {
  auto handled = [&](const std::string& song) {
    const std::string met = metLog();
    size_t n = Count(met, "LoadNewMIDI(" + song + ")") + Count(met, kNamedAtTheEnd + song);
    for (size_t i = 0; i < selection.Size(); ++i) n += Count(selection.Log(i), "LoadNewMIDI(" + song + ")");
    return n;
  };
  const bool all = WaitUntil(
      [&] {
        for (const std::string& song : selection.Songs())
          if (handled(song) == 0) return false;
        return true;
      },
      kHangMs);
  EXPECT_TRUE(all) << metLog() << selection.Logs();
  for (const std::string& song : selection.Songs())
    EXPECT_EQ(handled(song), 1u) << song << "\n" << metLog() << selection.Logs();
  int window = -1, windows = 0;
  for (size_t i = 0; i < selection.Size(); ++i) {
    const std::string log = selection.Log(i);
    if (Has(log, "PROGRAM STARTING")) {
      ++windows;
      window = int(i);
      continue;
    }
    EXPECT_TRUE(Has(log, "Passing command line to old instance")) << log;
    EXPECT_EQ(selection.Start(i).Wait(kHangMs), 0) << selection.Start(i).Err() << log;
  }
  EXPECT_LE(windows, 1) << metLog() << selection.Logs();
  return window;
}

// A window that a signal ends takes no more songs, and it gives its place up at once: a file manager's
// selection that meets it then still makes one window, as starts at the same moment do. The selection meets
// it as the signal comes (the window is held stopped until every start has sent its song, and the songs and
// the signal reach it together), or a moment after the signal. Every song is opened once or named in the
// ending window's log.
TEST(HandOff, ASelectionMeetingAWindowThatASignalEndsMakesOneWindow) {
  using Clock = std::chrono::steady_clock;
  struct Row {
    bool unopt;
    std::vector<int> signals;
    int starts;
    bool together;  // the window is held until the songs have been sent; else signalled as the selection starts
    int afterMs;    // then the signal comes this long after the selection started
    const char* name;
  };
  const Row rows[] = {
      {false, {SIGTERM}, 3, true, 0, "korvil, SIGTERM with three songs"},
      {true, {SIGTERM, SIGHUP}, 3, true, 0, "korvil-unopt, SIGTERM and SIGHUP with three songs"},
      {false, {SIGTERM, SIGHUP}, 5, true, 0, "korvil, SIGTERM and SIGHUP with five songs"},
      {true, {SIGTERM}, 5, true, 0, "korvil-unopt, SIGTERM with five songs"},
      {false, {SIGTERM, SIGHUP}, 5, false, 0, "korvil, SIGTERM and SIGHUP as five starts begin"},
      {true, {SIGTERM}, 3, false, 30, "korvil-unopt, SIGTERM 30 ms after three starts began"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string exe = row.unopt ? KORVIL_BIN_UNOPT : KORVIL_BIN_OPT;
    const std::string name = exe.substr(exe.rfind('/') + 1);
    // The songs and the signal must reach the window before the starts' own give-up (a machine too busy to let
    // the test go on in time plays them anyway), and the window must have refused them (its loop may take a
    // song before the signal, and then opens it or names it): else the attempt is made again.
    bool judged = false;
    for (int attempt = 0; attempt < 4 && !judged; ++attempt) {
      ProgramFolder metFolder(exe);
      BackgroundRun met(metFolder, metFolder.Path(name), {"/nosound"});
      ASSERT_TRUE(WaitUntil([&] { return Has(metFolder.Log(), "Processing command line: /nosound"); }, kHangMs))
          << metFolder.Log();
      ASSERT_TRUE(WaitUntil([&] { return PathExists(metFolder.RuntimeDir() + "/korvil-tan"); }, kHangMs));
      if (row.together) {
        ASSERT_TRUE(StopWholly(met.Pid())) << "the window did not stop";
      }
      const Clock::time_point began = Clock::now();
      Selection selection(exe, row.starts, metFolder.RuntimeDir(), metFolder.Dir());
      if (row.together) {
        ASSERT_TRUE(WaitUntil([&] { return selection.AllSentTo(met.Pid()); }, kHangMs)) << selection.Logs();
      } else if (row.afterMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(row.afterMs));
      }
      for (int signal : row.signals) met.Signal(signal);
      const bool late = row.together && Clock::now() - began >= kStartGivesUpAfter;
      if (row.together) met.Signal(SIGCONT);
      EXPECT_EQ(met.Wait(kHangMs), 0) << met.Err() << metFolder.Log();
      if (late) {
        selection.EndAll();
        continue;
      }
      const int own = ExpectOneWindowOpensEverySong(selection, [&] { return metFolder.Log(); });
      if (own >= 0) {
        selection.Start(size_t(own)).Signal(SIGTERM);
        EXPECT_EQ(selection.Start(size_t(own)).Wait(kHangMs), 0) << selection.Start(size_t(own)).Err();
      }
      selection.EndAll();
      const std::string refused = "Refused a command line passed by another instance while the program ends";
      judged = !row.together || Count(metFolder.Log(), refused) >= 2;
    }
    EXPECT_TRUE(judged) << "the window never refused two songs of the selection";
  }
}

// A render-only run takes no file: a file manager's selection beside one (held stopped in the middle of its
// file, so that it is surely still writing) makes one window of its own, which opens every file, and the
// render writes its file whole.
TEST(HandOff, ASelectionBesideARenderMakesOneWindow) {
  for (const std::string& exe : BothExecutables()) {
    SCOPED_TRACE(ExeLabel(exe));
    const std::string name = exe.substr(exe.rfind('/') + 1);
    ProgramFolder renderFolder(exe);
    WriteLongSong(renderFolder.Path("long.mid"), 240);
    const std::string wav = renderFolder.Path("long.wav");
    BackgroundRun render(renderFolder, renderFolder.Path(name),
                         {"/writewavonly", "[" + wav + "]", renderFolder.Path("long.mid")});
    ASSERT_TRUE(WaitUntil([&] { return Has(renderFolder.Log(), "WriteWAV() - START"); }, kHangMs))
        << renderFolder.Log() << render.Err();
    ASSERT_TRUE(StopWholly(render.Pid())) << "the render did not stop";

    Selection selection(exe, 3, renderFolder.RuntimeDir(), renderFolder.Dir());
    const int own = ExpectOneWindowOpensEverySong(selection, [&] { return renderFolder.Log(); });
    render.Signal(SIGCONT);
    EXPECT_GE(own, 0) << "no start of the selection became the window";
    if (own >= 0) {
      selection.Start(size_t(own)).Signal(SIGTERM);
      EXPECT_EQ(selection.Start(size_t(own)).Wait(kHangMs), 0) << selection.Start(size_t(own)).Err();
    }
    selection.EndAll();

    EXPECT_EQ(render.Wait(kHangMs), 0) << render.Err();
    const WavData w = ReadWav(wav);
    ASSERT_TRUE(w.valid);
    EXPECT_GT(w.left.size(), 44100u * 240);
    EXPECT_EQ(ReadFileBytes(wav).size(), w.dataSize + 44u);
  }
}

// A window writing a file from its menu opens no song until the file is written: it gives its place up
// meanwhile, so that a selection made then makes one window of its own, which opens every file. The writing
// window takes the place back once that window has ended: later starts hand their songs to it again.
TEST(HandOff, ASelectionBesideAWindowWritingAFileMakesOneWindow) {
  for (const std::string flavour : {"opt", "unopt"}) {
    SCOPED_TRACE(flavour);
    const std::string probe = "scripted_user_probe_" + flavour;
    ProgramFolder writerFolder(KORVIL_PROBE_DIR "/" + probe);
    WriteLongSong(writerFolder.Path("long.mid"), 240);
    BackgroundRun writer(writerFolder, writerFolder.Path(probe), {"/nosound", writerFolder.Path("long.mid")}, "",
                         {"KORVIL_TEST_USER=write-wav"});
    // held once it has given its place up (a moment after the write began): the selection then meets a window
    // that writes and holds no place
    ASSERT_TRUE(WaitUntil(
        [&] {
          return Has(writerFolder.Log(),
                     "Not listening for command lines of later starts any more: a file is being written.");
        },
        kHangMs))
        << writerFolder.Log() << writer.Err();
    ASSERT_TRUE(StopWholly(writer.Pid())) << "the writing window did not stop";

    const std::string exe = flavour == "opt" ? KORVIL_BIN_OPT : KORVIL_BIN_UNOPT;
    Selection selection(exe, 3, writerFolder.RuntimeDir(), writerFolder.Dir());
    const int own = ExpectOneWindowOpensEverySong(selection, [&] { return writerFolder.Log(); });
    writer.Signal(SIGCONT);
    ASSERT_GE(own, 0) << "no start of the selection became the window";
    ASSERT_TRUE(WaitUntil([&] { return Has(writerFolder.Log(), "Test user: written: 1"); }, kHangMs))
        << writerFolder.Log();
    EXPECT_TRUE(Has(writerFolder.Log(), "WARNING: Not listening for command lines of later starts: another "
                                        "instance is listening."))
        << writerFolder.Log();

    BackgroundRun& window = selection.Start(size_t(own));
    window.Signal(SIGTERM);
    EXPECT_EQ(window.Wait(kHangMs), 0) << window.Err();
    ASSERT_TRUE(WaitUntil(
        [&] {
          return Has(writerFolder.Log(), "Listening for command lines of later starts: the instance that did so "
                                         "has ended.");
        },
        kHangMs))
        << writerFolder.Log();
    ProgramFolder laterFolder(exe);
    const std::string song = writerFolder.Path("later.mid");
    WriteSong(song, {{0, 200, 72}});
    BackgroundRun later(laterFolder, laterFolder.Path(exe.substr(exe.rfind('/') + 1)), {song}, "",
                        {"XDG_RUNTIME_DIR=" + writerFolder.RuntimeDir()});
    EXPECT_EQ(later.Wait(kHangMs), 0) << later.Err() << laterFolder.Log();
    EXPECT_TRUE(WaitUntil([&] { return Has(writerFolder.Log(), "LoadNewMIDI(" + song + ")"); }, kHangMs))
        << writerFolder.Log();

    selection.EndAll();
    writer.Signal(SIGTERM);
    EXPECT_EQ(writer.Wait(kHangMs), 0) << writer.Err();
  }
}

// A listener of the test's own that reads the frame and closes without acknowledging it.
class SilentListener {
 public:
  explicit SilentListener(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 4) == 0;
    thread_ = std::thread([this] {
      int c = accept(fd_, nullptr, nullptr);
      if (c >= 0) {
        char buf[4096];
        if (read(c, buf, sizeof buf) < 0) {
        }
        close(c);
      }
    });
  }
  ~SilentListener() {
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  bool Ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::thread thread_;
};

// What stands on the socket's name before the start; the start must run on its own all the same.
enum class InTheWay { StaleSocket, SilentListener, AnotherUsersListener };

class HandOffNotSwallowed : public ::testing::TestWithParam<InTheWay> {};

TEST_P(HandOffNotSwallowed, TheStartRunsItself) {
  TwoBuilds t;
  const std::string path = t.Socket();
  std::unique_ptr<SilentListener> silent;
  pid_t foreign = -1;
  switch (GetParam()) {
    case InTheWay::StaleSocket: {
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strcpy(addr.sun_path, path.c_str());
      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      close(fd);  // the listener is gone, its file stays
      break;
    }
    case InTheWay::SilentListener:
      silent = std::make_unique<SilentListener>(path);
      ASSERT_TRUE(silent->Ok());
      break;
    case InTheWay::AnotherUsersListener: {
      if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
      chmod(t.pf.Dir().c_str(), 0711);
      chmod(t.pf.RuntimeDir().c_str(), 0777);
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      foreign = fork();
      if (foreign == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) _exit(3);
        chmod(path.c_str(), 0777);
        if (write(ready[1], "x", 1) != 1) _exit(4);
        for (;;) {
          int c = accept(fd, nullptr, nullptr);
          const char ack[4] = {1, 0, 0, 0};  // would swallow any line it got
          if (c >= 0 && write(c, ack, 4) == 4) close(c);
        }
      }
      close(ready[1]);
      char x;
      ASSERT_EQ(read(ready[0], &x, 1), 1) << "the other user's listener did not start";
      close(ready[0]);
      break;
    }
  }

  BackgroundRun start(t.pf, t.Opt(), {t.pf.Path("songs/tune.mid")});
  ASSERT_TRUE(t.WaitLogged("Starting playback...")) << t.pf.Log() << start.Err();
  EXPECT_TRUE(t.Logged("PROGRAM STARTING"));
  if (GetParam() == InTheWay::SilentListener)
    EXPECT_TRUE(t.Logged("WARNING: The running instance did not accept the command line - starting as a new instance."));
  else
    EXPECT_FALSE(t.Logged("Passing command line"));
  if (GetParam() != InTheWay::SilentListener) {
    // It took the name over: a later start hands over to it.
    BackgroundRun later(t.pf, t.Opt(), {t.pf.Path("songs/tune.mid")});
    EXPECT_EQ(later.Wait(kHangMs), 0) << later.Err();
    EXPECT_TRUE(t.WaitLogged("Passing command line to old instance (hWnd=" + std::to_string(start.Pid()) + ")"));
  }
  start.Signal(SIGTERM);
  EXPECT_EQ(start.Wait(kHangMs), 0) << start.Err();
  if (foreign > 0) {
    kill(foreign, SIGKILL);
    waitpid(foreign, nullptr, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(InTheWay, HandOffNotSwallowed,
                         ::testing::Values(InTheWay::StaleSocket, InTheWay::SilentListener,
                                           InTheWay::AnotherUsersListener));

// A path holding "/new" (a folder "newwave"), angle brackets, double quotes or bytes that are not UTF-8
// (Latin-1 from an old archive) is a file name like any other: the start hands it over, and the running
// instance opens that very file.
TEST(HandOff, FileNamesHoldingNewBracketsOrQuotesAreHandedOverWhole) {
  TwoBuilds t;
  auto first = StartFirst(t, t.Opt());
  mkdir(t.pf.Path("newwave").c_str(), 0755);
  const std::string names[] = {"newwave/tune.mid", "songs/12\" <mix>.mid", "songs/caf\xE9 latin1.mid",
                               "songs/\xED\xB2\x80\xFF\xC3.mid"};
  for (const std::string& name : names) {
    const std::string absolute = t.pf.Path(name);
    WriteSong(absolute, {{0, 200, 60}});
    BackgroundRun second(t.pf, name == names[1] ? t.Unopt() : t.Opt(), {absolute});
    EXPECT_EQ(second.Wait(kHangMs), 0) << name << second.Err();
    EXPECT_TRUE(t.WaitLogged("LoadNewMIDI(" + absolute + ")")) << name << t.pf.Log();
    EXPECT_TRUE(t.Logged("Processing command line:  \"" + absolute + "\"")) << name;
    EXPECT_FALSE(t.Logged("PROGRAM STARTING")) << name << ": the second start ran on its own";
  }
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(kHangMs), 0) << first->Err();
}

}  // namespace
