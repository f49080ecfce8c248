// The receiving side of the hand-off in a running instance: acknowledged at once unless a file is being
// written, the window brought to the front once the sender has answered, and the command line run only
// once no frame is being drawn.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "SongFixture.h"
#include "core/HandOff.h"
#include "platform/system/LocalHandOff.h"

namespace {

void Serve(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Serves the receiver until the condition holds (or a generous time has passed).
bool ServeUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 6000 && !condition(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return condition();
}

// Sends one frame from another thread while this one serves the receiver; true when acknowledged.
bool SendLine(uint32_t dwData, const std::string& bytes) {
  std::atomic<bool> done{false};
  bool acknowledged = false;
  std::thread t([&] {
    handoff::Sender s;
    acknowledged = s.Connect(handoff::SocketPath()) && s.Send(dwData, bytes, 3000);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.join();
  return acknowledged;
}

class HandOffReceive : public SongTest {
 protected:
  void SetUp() override {
    SongTest::SetUp();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    savedRuntime_ = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    Hub().ProgramIsStarting = false;
    StartHandOffReceiver();
    SetHandOffWindowActivator([this] { ++raised_; });
  }
  void TearDown() override {
    SetHandOffWindowActivator(nullptr);
    StopHandOffReceiver();
    if (savedRuntime_.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    SongTest::TearDown();
  }
  int raised_ = 0;
  std::string savedRuntime_;
};

TEST_F(HandOffReceive, TheLineWaitsForTheFrameToEndAndThenOpensTheFile) {
  ASSERT_TRUE(ControllerSong({{0, 1, 5}}, 480).Save(PathOf("handed.mid")));
  Hub().GUIRedrawInProgress = true;
  EXPECT_TRUE(SendLine(0, Utf8ToUtf16LE(" \"" + PathOf("handed.mid") + "\"")));
  EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
  Serve(50);
  EXPECT_FALSE(Logged("Processing command line:")) << "nothing runs inside a frame";

  Hub().GUIRedrawInProgress = false;
  Serve(50);
  EXPECT_TRUE(Logged("Processing command line:  \"" + PathOf("handed.mid") + "\""));
  EXPECT_EQ(Hub().MIDIFilePath, PathOf("handed.mid"));
}

TEST_F(HandOffReceive, BadFramesAreLoggedAndOtherKindsDropped) {
  EXPECT_FALSE(SendLine(0, "abc"));
  EXPECT_TRUE(Logged("WARNING: Refused a command line passed by another instance: a frame of 3 bytes (odd or over 1 MiB)."));
  EXPECT_EQ(raised_, 0);

  EXPECT_TRUE(SendLine(7, Utf8ToUtf16LE("\"" + PathOf("x.mid") + "\"")));
  EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
  Serve(30);
  EXPECT_FALSE(Logged("Processing command line:"));
}

// While a file is written no song can be opened: the line is refused, so the start that sent it plays
// the song itself.
TEST_F(HandOffReceive, RefusedWhileWritingAFile) {
  for (bool* writing : {&Hub().WriteWAVInProgress, &Hub().RenderOnlyRun}) {
    *writing = true;
    EXPECT_FALSE(SendLine(0, Utf8ToUtf16LE(" \"" + PathOf("x.mid") + "\"")));
    Serve(30);
    *writing = false;
    EXPECT_TRUE(Logged("Refused a command line passed by another instance while writing a file: it starts on its own."));
    EXPECT_FALSE(Logged("Processing command line:"));
    EXPECT_EQ(raised_, 0);
  }
}

TEST_F(HandOffReceive, TitledWindowRestored) {
  SetHandOffWindowActivator(nullptr);
  QWidget window;
  window.setWindowTitle("[No file] - KORVIL-TAN");
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  EXPECT_TRUE(SendLine(0, Utf8ToUtf16LE(" /loop 0")));
  EXPECT_TRUE(ServeUntil([&] { return !window.isMinimized(); }));
  EXPECT_TRUE(window.isVisible());
}

TEST(HandOffText, Utf16LittleEndianBothWays) {
  const std::string text = "/loop 0 \"/home/ユーザー/song \xF0\x9F\x8E\xB5.mid\"";
  const std::string bytes = Utf8ToUtf16LE(text);
  EXPECT_EQ(bytes.substr(0, 4), std::string("/\0l\0", 4));
  EXPECT_EQ(bytes.size() % 2, 0u);
  EXPECT_EQ(Utf16LEToUtf8(bytes), text);
}

}  // namespace
