// The hand-off socket: one frame each way between a sender and a listening receiver of the same user;
// bad frames, other users' peers and files left behind are refused or cleared as they should be.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/LocalHandOff.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Waits that only a hang reaches: the hand-off is judged by what it did, never by how soon.
constexpr int kHangMs = 120000;

// Sends from a second thread while this one runs the receiver's events.
bool SendWhileServing(const std::string& path, uint32_t dwData, const std::string& data, pid_t* peer = nullptr) {
  std::atomic<bool> done{false};
  bool sent = false;
  std::thread t([&] {
    handoff::Sender s;
    if (s.Connect(path)) {
      if (peer) *peer = s.PeerPid();
      sent = s.Send(dwData, data, kHangMs) == handoff::Sender::Sent::HandedOver;
    }
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.join();
  QCoreApplication::processEvents();
  return sent;
}

// Runs the receiver's events until the condition holds.
void WaitServing(const std::function<bool()>& condition) {
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < kHangMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// A start of the test's own, past the acknowledgement: connected, its two-byte frame sent and acknowledged.
// Its socket, or -1 when it got no acknowledgement.
int AcknowledgedRawStart(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  const char frame[10] = {0, 0, 0, 0, 2, 0, 0, 0, 'a', 0};
  char ack[4];
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && write(fd, frame, 10) == 10 &&
      read(fd, ack, 4) == 4)
    return fd;
  close(fd);
  return -1;
}

// A socket file whose listener has gone.
void LeaveStaleSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

class HandOffSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("handoff");
    path_ = (dir_ / "korvil-tan").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  handoff::Receiver MakeReceiver(bool accept = true) {
    return handoff::Receiver(
        [this, accept](const handoff::Received&) {
          ++offered_;
          return accept;
        },
        [this](const handoff::Received& r) { frames_.push_back(r); },
        [this](const std::string& why) { refusals_.push_back(why); });
  }

  fs::path dir_;
  std::string path_;
  int offered_ = 0;
  std::vector<handoff::Received> frames_;
  std::vector<std::string> refusals_;
};

TEST_F(HandOffSocket, AFrameArrivesWholeAndIsAcknowledged) {
  handoff::Receiver receiver = MakeReceiver();
  ASSERT_EQ(receiver.Listen(path_), "");
  struct stat st{};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the owner's only";

  pid_t peer = 0;
  const std::string text("\x22\x00/\x00a\x00\xE9\x00", 8);
  EXPECT_TRUE(SendWhileServing(path_, 0, text, &peer));
  WaitServing([&] { return !frames_.empty(); });
  EXPECT_EQ(peer, getpid());
  ASSERT_EQ(frames_.size(), 1u);
  EXPECT_EQ(frames_[0].dwData, 0u);
  EXPECT_EQ(frames_[0].data, text);
  EXPECT_EQ(frames_[0].senderPid, getpid());

  receiver.Close();
  EXPECT_FALSE(fs::exists(path_)) << "closing removes the socket file";
}

TEST_F(HandOffSocket, BadFramesAndUnacceptedOnesAreNotAcknowledged) {
  struct Case {
    const char* what;
    std::string data;
    bool accept;
    bool refusedAsBad;
  } cases[] = {
      {"odd byte count", std::string(3, 'x'), true, true},
      {"over 1 MiB", std::string(handoff::kMaxDataBytes + 2, 'x'), true, true},
      {"exactly 1 MiB", std::string(handoff::kMaxDataBytes, 'x'), true, false},
      {"the receiver declines", std::string(4, 'x'), false, false},
  };
  for (const Case& c : cases) {
    offered_ = 0;
    frames_.clear();
    refusals_.clear();
    handoff::Receiver receiver = MakeReceiver(c.accept);
    ASSERT_EQ(receiver.Listen(path_), "") << c.what;
    const bool sent = SendWhileServing(path_, 0, c.data);
    if (sent) WaitServing([&] { return !frames_.empty(); });
    EXPECT_EQ(sent, c.accept && !c.refusedAsBad) << c.what;
    EXPECT_EQ(refusals_.size(), c.refusedAsBad ? 1u : 0u) << c.what;
    EXPECT_EQ(offered_, c.refusedAsBad ? 0 : 1) << c.what;
    EXPECT_EQ(frames_.size(), sent ? 1u : 0u) << c.what;
  }
}

// A sender whose wait ran out before the receiver got to the frame has started on its own: the late
// frame is dropped with a reason, while one that waits long enough is acted on once.
TEST_F(HandOffSocket, AFrameIsActedOnOnlyWhenItsSenderHadTheAcknowledgement) {
  handoff::Receiver receiver = MakeReceiver();
  ASSERT_EQ(receiver.Listen(path_), "");
  bool sent = true;
  std::thread late([&] {  // the receiver serves nothing meanwhile, as if stopped
    handoff::Sender s;
    sent = s.Connect(path_) && s.Send(0, "ab", 100) == handoff::Sender::Sent::HandedOver;
  });
  late.join();
  EXPECT_FALSE(sent);
  WaitServing([&] { return !refusals_.empty(); });
  EXPECT_EQ(offered_, 1);
  EXPECT_TRUE(frames_.empty()) << "the sender runs the line itself";
  ASSERT_EQ(refusals_.size(), 1u);
  EXPECT_EQ(refusals_[0], "the start that sent it stopped waiting and runs on its own");

  // A raw sender that reads the acknowledgement but answers something else is not acted on either.
  refusals_.clear();
  std::thread odd([&] {
    const int fd = AcknowledgedRawStart(path_);
    if (fd < 0) return;
    const char answer[4] = {0, 0, 0, 0};
    if (write(fd, answer, 4) != 4) {
    }
    close(fd);
  });
  WaitServing([&] { return !refusals_.empty(); });
  odd.join();
  EXPECT_TRUE(frames_.empty());
  ASSERT_EQ(refusals_.size(), 1u);
  EXPECT_EQ(refusals_[0], "the start that sent it did not answer the acknowledgement");

  EXPECT_TRUE(SendWhileServing(path_, 0, "cd"));
  WaitServing([&] { return !frames_.empty(); });
  ASSERT_EQ(frames_.size(), 1u);
  EXPECT_EQ(frames_[0].data, "cd");
}

// The sender's stop as a signal's arrival would make it true: asked how often, and whether to stop.
std::atomic<int> gStopAsks{0};
std::atomic<bool> gStop{false};
bool StopAsked() {
  ++gStopAsks;
  return gStop.load();
}

// A start whose wait a signal ends withdraws its frame, whenever the signal comes: before anything is sent,
// while the receiver has not yet read the frame (a window busy elsewhere), or as it takes it. The receiver
// never acts on it and goes on taking the frames of later starts.
TEST_F(HandOffSocket, AFrameItsSenderWithdrewIsNotActedOn) {
  enum class When { BeforeSending, WhileUnread, AsTaken };
  for (When when : {When::BeforeSending, When::WhileUnread, When::AsTaken}) {
    const int at = int(when);
    offered_ = 0;
    frames_.clear();
    refusals_.clear();
    gStopAsks = 0;
    gStop = when == When::BeforeSending;
    handoff::Receiver receiver(
        [this, when](const handoff::Received&) {
          ++offered_;
          if (when == When::AsTaken) gStop = true;
          return true;
        },
        [this](const handoff::Received& r) { frames_.push_back(r); },
        [this](const std::string& why) { refusals_.push_back(why); });
    ASSERT_EQ(receiver.Listen(path_), "") << at;
    handoff::Sender::Sent sent = handoff::Sender::Sent::HandedOver;
    std::atomic<bool> done{false};
    std::thread start([&] {
      handoff::Sender s;
      // its own give-up lies beyond the hang limit: only `stop` ends the wait
      if (s.Connect(path_)) sent = s.Send(0, "ab", 2 * kHangMs, &StopAsked);
      done = true;
    });
    if (when == When::WhileUnread) {
      // asked once before sending and again while it waits: the frame has gone; the receiver serves nothing
      // meanwhile, as if busy. No signal interrupts the wait here: the sender looks at `stop` by itself.
      QElapsedTimer t;
      t.start();
      while (gStopAsks.load() < 2 && t.elapsed() < kHangMs) QThread::msleep(1);
      gStop = true;
      t.restart();
      while (!done && t.elapsed() < kHangMs) QThread::msleep(1);
      const bool ended = done;
      if (!ended) receiver.Close();  // lets it go
      start.join();
      ASSERT_TRUE(ended) << "the sender waits on although it was told to stop";
    }
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (start.joinable()) start.join();
    EXPECT_EQ(sent, handoff::Sender::Sent::Withdrawn) << at;

    gStop = false;
    EXPECT_TRUE(SendWhileServing(path_, 0, "cd")) << at;
    WaitServing([&] { return !frames_.empty() && refusals_.size() == (when == When::BeforeSending ? 0u : 1u); });
    ASSERT_EQ(frames_.size(), 1u) << at;
    EXPECT_EQ(frames_[0].data, "cd") << at;
    EXPECT_EQ(offered_, when == When::BeforeSending ? 1 : 2) << at;
    if (when != When::BeforeSending) {
      ASSERT_EQ(refusals_.size(), 1u) << at;
      EXPECT_EQ(refusals_[0], "the start that sent it was ended by a signal and withdrew it") << at;
    }
  }
}

// Listening stops (the program ends) while a start has the acknowledgement: an answer that has already come
// is acted on (the start has ended, its line is the receiver's), whether or not the receiver has read it yet;
// without one the line is refused, and the start, which finds the socket shut, runs on its own.
TEST_F(HandOffSocket, AnAnswerThatCameBeforeListeningStopsIsActedOn) {
  struct Case {
    const char* what;
    bool answers;
  } cases[] = {{"answered, not read yet", true}, {"answering too late", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    offered_ = 0;
    frames_.clear();
    refusals_.clear();
    handoff::Receiver receiver = MakeReceiver();
    ASSERT_EQ(receiver.Listen(path_), "");
    std::atomic<bool> acknowledged{false}, go{false};
    bool answerTaken = false;
    std::thread start([&] {
      const int fd = AcknowledgedRawStart(path_);
      if (fd < 0) return;
      acknowledged = true;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const char answer[4] = {1, 0, 0, 0};
      answerTaken = send(fd, answer, 4, MSG_NOSIGNAL) == 4;
      close(fd);
    });
    WaitServing([&] { return acknowledged.load(); });
    // the receiver serves nothing from here on, as a window on its way out; the start answers before it
    // stops listening, or only after
    if (c.answers) {
      go = true;
      start.join();
    }
    receiver.Close();
    if (!c.answers) {
      go = true;
      start.join();
    }
    ASSERT_TRUE(acknowledged);
    EXPECT_EQ(answerTaken, c.answers);
    if (c.answers) {
      ASSERT_EQ(frames_.size(), 1u) << "the line of a start that has ended is lost";
      EXPECT_EQ(frames_[0].data, std::string("a\0", 2));
      EXPECT_TRUE(refusals_.empty());
    } else {
      EXPECT_TRUE(frames_.empty());
      ASSERT_EQ(refusals_.size(), 1u);
      EXPECT_EQ(refusals_[0], "listening stopped before the start that sent it answered, and that start runs on its own");
    }
  }
}

// A receiver that gives its name up (a window whose end has begun) leaves it free for another at once, and
// what reached it before is still served to the end: a start that had connected, its frame perhaps not yet
// taken in, is asked about, answered and acted on there. The name may be given up from inside the receiver's
// own callback.
TEST_F(HandOffSocket, AReceiverThatGivesItsNameUpServesWhatCameBefore) {
  int firstFrames = 0;
  handoff::Receiver first([](const handoff::Received&) { return true; },
                          [&firstFrames](const handoff::Received&) { ++firstFrames; }, nullptr);
  ASSERT_EQ(first.Listen(path_), "");
  std::atomic<bool> connected{false}, done{false};
  handoff::Sender::Sent sent = handoff::Sender::Sent::NotTaken;
  std::thread start([&] {
    handoff::Sender s;
    if (s.Connect(path_)) {
      connected = true;
      sent = s.Send(0, "ab", kHangMs);
    }
    done = true;
  });
  QElapsedTimer t;
  t.start();
  while (!connected && !done && t.elapsed() < kHangMs) QThread::msleep(1);  // the receiver serves nothing yet
  ASSERT_TRUE(connected);
  first.StopListening();
  EXPECT_FALSE(first.Listening());
  EXPECT_FALSE(fs::exists(path_)) << "the socket file goes with the name";
  handoff::Receiver next = MakeReceiver();
  EXPECT_EQ(next.Listen(path_), "") << "the lock is let go";
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  start.join();
  WaitServing([&] { return firstFrames > 0; });
  EXPECT_EQ(sent, handoff::Sender::Sent::HandedOver);
  EXPECT_EQ(firstFrames, 1) << "the start that came before is served where it came";
  EXPECT_EQ(offered_, 0);

  // Given up as a frame is offered: the frame is refused, nothing breaks, and later frames go to the
  // receiver that listens now.
  handoff::Receiver* self = nullptr;
  handoff::Receiver leaving(
      [&self](const handoff::Received&) {
        self->StopListening();
        return false;
      },
      [&firstFrames](const handoff::Received&) { ++firstFrames; }, nullptr);
  self = &leaving;
  next.Close();
  ASSERT_EQ(leaving.Listen(path_), "");
  EXPECT_FALSE(SendWhileServing(path_, 0, "cd"));
  EXPECT_FALSE(leaving.Listening());
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_EQ(next.Listen(path_), "");
  EXPECT_TRUE(SendWhileServing(path_, 0, "ef"));
  WaitServing([&] { return !frames_.empty(); });
  ASSERT_EQ(frames_.size(), 1u);
  EXPECT_EQ(frames_[0].data, "ef");
  EXPECT_EQ(firstFrames, 1);
}

// Whoever holds the lock beside the socket owns the name, also in the moment before its socket exists:
// two windows starting together never both listen.
TEST_F(HandOffSocket, TheLockHolderOwnsTheName) {
  const int held = open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  handoff::Receiver receiver = MakeReceiver();
  EXPECT_EQ(receiver.Listen(path_), "another instance is listening");
  EXPECT_FALSE(fs::exists(path_));
  close(held);
  EXPECT_EQ(receiver.Listen(path_), "");
}

// A receiver that found another listening takes the name over as soon as that one has gone, also when
// it went without removing its socket.
TEST_F(HandOffSocket, AWaitingReceiverTakesOverWhenTheListenerGoes) {
  for (bool crashed : {false, true}) {
    handoff::Receiver waiting = MakeReceiver();
    if (crashed) {
      pid_t child = fork();
      if (child == 0) {
        handoff::Receiver first(nullptr, nullptr, nullptr);
        _exit(first.Listen(path_).empty() ? 0 : 1);  // ends without closing: the socket file stays
      }
      int status = -1;
      waitpid(child, &status, 0);
      ASSERT_EQ(status, 0);
      ASSERT_TRUE(fs::exists(path_));
      EXPECT_EQ(waiting.Listen(path_), "") << "crashed";
    } else {
      handoff::Receiver first = MakeReceiver();
      ASSERT_EQ(first.Listen(path_), "");
      EXPECT_EQ(waiting.Listen(path_), "another instance is listening");
      EXPECT_EQ(waiting.Listen(path_), "another instance is listening") << "asking again changes nothing";
      first.Close();
      EXPECT_EQ(waiting.Listen(path_), "");
    }
    frames_.clear();
    EXPECT_TRUE(SendWhileServing(path_, 0, "ab"));
    WaitServing([&] { return !frames_.empty(); });
    EXPECT_EQ(frames_.size(), 1u);
    handoff::Receiver third = MakeReceiver();
    EXPECT_EQ(third.Listen(path_), "another instance is listening");
  }
}

// The folder goes with the receiver's socket and lock (the desktop removes the runtime folder at the last
// logout and makes it again at the next login) while the receiver runs on. It knows its socket is gone, and
// when it gives its name up it removes only the socket it made: what stands at the path by then (another
// receiver's socket, a user's file) stays. It can listen there again once the name is free.
TEST_F(HandOffSocket, AReceiverWhoseFolderWasMadeAgainRemovesOnlyItsOwnSocket) {
  enum class Then { Nothing, AnotherReceiver, AUsersFile };
  for (Then then : {Then::Nothing, Then::AnotherReceiver, Then::AUsersFile}) {
    SCOPED_TRACE(int(then));
    frames_.clear();
    handoff::Receiver first = MakeReceiver();
    ASSERT_EQ(first.Listen(path_), "");
    EXPECT_TRUE(first.SocketInPlace());
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    EXPECT_FALSE(first.SocketInPlace()) << "the socket went with its folder";
    EXPECT_TRUE(first.Listening());

    int otherFrames = 0;
    handoff::Receiver other([](const handoff::Received&) { return true; },
                            [&otherFrames](const handoff::Received&) { ++otherFrames; }, nullptr);
    if (then == Then::AnotherReceiver) {
      ASSERT_EQ(other.Listen(path_), "") << "the lock went with the folder";
      EXPECT_FALSE(first.SocketInPlace());
    } else if (then == Then::AUsersFile) {
      std::ofstream(path_) << "a user's file";
    }
    first.StopListening();
    EXPECT_FALSE(first.SocketInPlace());
    switch (then) {
      case Then::Nothing:
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(first.Listen(path_), "");
        EXPECT_TRUE(first.SocketInPlace());
        EXPECT_TRUE(SendWhileServing(path_, 0, "ab"));
        WaitServing([&] { return !frames_.empty(); });
        EXPECT_EQ(frames_.size(), 1u);
        break;
      case Then::AnotherReceiver:
        ASSERT_TRUE(fs::is_socket(fs::symlink_status(path_))) << "another receiver's socket was removed";
        EXPECT_TRUE(SendWhileServing(path_, 0, "ab"));
        WaitServing([&] { return otherFrames > 0; });
        EXPECT_EQ(otherFrames, 1);
        EXPECT_EQ(first.Listen(path_), handoff::kAnotherListens);
        other.Close();
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(first.Listen(path_), "") << "the name is free again";
        break;
      case Then::AUsersFile: {
        std::ifstream kept(path_);
        std::string text;
        std::getline(kept, text);
        EXPECT_EQ(text, "a user's file");
        break;
      }
    }
    first.Close();
    EXPECT_EQ(fs::exists(path_), then == Then::AUsersFile);
    fs::remove(path_);
  }
}

TEST_F(HandOffSocket, FilesLeftBehindAreClearedButAUsersFileIsKept) {
  // A dead instance's socket: the sender finds no instance, the receiver takes the name over.
  LeaveStaleSocket(path_);
  handoff::Sender none;
  EXPECT_FALSE(none.Connect(path_));
  handoff::Receiver receiver = MakeReceiver();
  EXPECT_EQ(receiver.Listen(path_), "");
  EXPECT_TRUE(SendWhileServing(path_, 0, "ab"));

  // A live socket of this user is left to its owner.
  handoff::Receiver second = MakeReceiver();
  EXPECT_EQ(second.Listen(path_), "another instance is listening");
  EXPECT_TRUE(receiver.Listening());
  receiver.Close();

  // Something that is not a socket is never removed.
  { std::ofstream(path_) << "a user's file"; }
  EXPECT_NE(second.Listen(path_).find("not a socket"), std::string::npos);
  std::ifstream kept(path_);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "a user's file");
}

TEST_F(HandOffSocket, AListenerThatTakesNoMoreConnectionsDoesNotHoldTheStartUp) {
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(server, 0), 0);
  // Fill its queue: it never accepts.
  std::vector<int> queued;
  for (int i = 0; i < 16; ++i) {
    int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(c);
      break;
    }
    queued.push_back(c);
  }
  handoff::Sender sender;
  EXPECT_FALSE(sender.Connect(path_));
  for (int c : queued) close(c);
  close(server);
}

TEST_F(HandOffSocket, PeersOfAnotherUserAreNeitherSenderNorReceiver) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  chmod(dir_.c_str(), 0777);
  // Another user listens on the name: a start must not hand its command line there.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path_.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) _exit(3);
    chmod(path_.c_str(), 0777);
    if (write(ready[1], "x", 1) != 1) _exit(4);
    for (;;) {
      int c = accept(fd, nullptr, nullptr);
      if (c >= 0) {
        const char ack[4] = {1, 0, 0, 0};  // swallows whatever comes
        if (write(c, ack, 4) != 4) {
        }
        close(c);
      }
    }
  }
  close(ready[1]);
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1) << "the other user's listener did not start";
  close(ready[0]);
  handoff::Sender sender;
  EXPECT_FALSE(sender.Connect(path_));
  // The receiver replaces the foreign socket with its own.
  handoff::Receiver receiver = MakeReceiver();
  EXPECT_EQ(receiver.Listen(path_), "");
  EXPECT_TRUE(SendWhileServing(path_, 0, "ab"));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(HandOffFolder, WithoutRuntimeFolderAPrivateFolderOfTheUserIsUsed) {
  const fs::path tmp = FreshTestFolder("handoff-tmp");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string savedTmp = tmpdir ? tmpdir : "";
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::string expected = (tmp / ("korvil-" + std::to_string(getuid()))).string();

  EXPECT_EQ(handoff::SocketFolder(), expected);
  struct stat st{};
  ASSERT_EQ(lstat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(expected.c_str(), 0755);  // opened up by someone: closed again
  EXPECT_EQ(handoff::SocketFolder(), expected);
  ASSERT_EQ(lstat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(handoff::SocketPath(), expected + "/korvil-tan");

  // A link in its place, or a folder of another user, is not used.
  fs::remove_all(expected);
  fs::create_directory(tmp / "elsewhere");
  fs::create_directory_symlink(tmp / "elsewhere", expected);
  EXPECT_EQ(handoff::SocketFolder(), "");
  if (getuid() == 0) {
    fs::remove(expected);
    fs::create_directory(expected);
    ASSERT_EQ(chown(expected.c_str(), 65534, 65534), 0);
    EXPECT_EQ(handoff::SocketFolder(), "");
  }

  if (!savedRuntime.empty()) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  if (savedTmp.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", savedTmp.c_str(), 1);
  fs::remove_all(tmp);
}

}  // namespace
