// The receiving side of the hand-off in a running instance: acknowledged at once unless a file is being
// written, the window brought to the front once the sender has answered, and the command line run only
// once no frame is being drawn and no file written. A window writing a file, or on its way out, gives its
// place up.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "SongFixture.h"
#include "core/CommandLineOptions.h"
#include "core/HandOff.h"
#include "engine/SongLoader.h"
#include "ui/main/MainWindowModel.h"
#include "platform/system/LocalHandOff.h"

namespace {

// Waits that only a hang reaches: the receiver is judged by what it did, never by how soon.
constexpr int kHangMs = 120000;

void Serve(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Serves the receiver until the condition holds.
bool ServeUntil(const std::function<bool()>& condition) {
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < kHangMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return condition();
}

// Sends one frame from another thread while this one serves the receiver; true when acknowledged.
bool SendLine(uint32_t dwData, const std::string& bytes) {
  std::atomic<bool> done{false};
  bool acknowledged = false;
  std::thread t([&] {
    handoff::Sender s;
    acknowledged =
        s.Connect(handoff::SocketPath()) && s.Send(dwData, bytes, kHangMs) == handoff::Sender::Sent::HandedOver;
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
  EXPECT_TRUE(SendLine(0, CommandLineToUtf16LE(" \"" + PathOf("handed.mid") + "\"")));
  EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
  Serve(50);
  EXPECT_FALSE(Logged("Processing command line:")) << "nothing runs inside a frame";

  Hub().GUIRedrawInProgress = false;
  EXPECT_TRUE(ServeUntil([&] { return Logged("Processing command line:  \"" + PathOf("handed.mid") + "\""); }));
  EXPECT_EQ(Hub().MIDIFilePath, PathOf("handed.mid"));
}

// The box that says a chosen file could not be opened lets messages run: a song handed over while it is up is
// opened once the failed opening is over, and what that opening does after its box leaves the song alone.
TEST_F(HandOffReceive, ASongHandedOverWhileAFailedOpeningsBoxIsUpIsOpenedAfterIt) {
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 5}}, 480), "playing.mid"));
  std::ofstream(PathOf("notes.mid")) << "these are not MIDI bytes\n";
  ASSERT_TRUE(ControllerSong({{0, 1, 5}, {480, 7, 100}}, 960).Save(PathOf("handed.mid")));
  SetOpenFileDialogForTests([&](const std::string&, const std::string&) { return PathOf("notes.mid"); });
  int boxes = 0;
  SetMsgBoxAnswerHook([&](const MsgBoxRequest&) {
    if (++boxes == 1) {
      // the user looks at the box while another start hands its song over
      EXPECT_TRUE(SendLine(0, CommandLineToUtf16LE(" \"" + PathOf("handed.mid") + "\"")));
      EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
      QCoreApplication::processEvents();
    }
    return 1;
  });
  BrowseForMIDI();
  EXPECT_EQ(boxes, 1);
  ASSERT_TRUE(ServeUntil([&] { return Logged("LoadNewMIDI(" + PathOf("handed.mid") + ")"); }));
  EXPECT_EQ(Hub().MIDIFilePath, PathOf("handed.mid"));
  EXPECT_GT(Hub().EventCount, 0);
  EXPECT_EQ(MainWindow().Caption(), "handed - Korvil-tan");
}

// A command line is carried out whole before a line handed over meanwhile: its song starts playing as asked,
// after the box about its unusable words, and only then is the next song opened.
TEST_F(HandOffReceive, ALineHandedOverWhileACommandLinesBoxIsUpRunsAfterIt) {
  ASSERT_TRUE(ControllerSong({{0, 1, 5}, {480, 7, 100}}, 960).Save(PathOf("own.mid")));
  ASSERT_TRUE(ControllerSong({{0, 1, 5}, {480, 7, 100}}, 960).Save(PathOf("handed.mid")));
  SetMsgBoxAnswerHook([&](const MsgBoxRequest&) {
    EXPECT_TRUE(SendLine(0, CommandLineToUtf16LE(" \"" + PathOf("handed.mid") + "\"")));
    EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
    QCoreApplication::processEvents();
    return 1;
  });
  CommandLineProcess("/playnow 1 /unknownword \"" + PathOf("own.mid") + "\"");
  SetMsgBoxAnswerHook(nullptr);
  ASSERT_TRUE(ServeUntil([&] { return Logged("LoadNewMIDI(" + PathOf("handed.mid") + ")"); }));
  const std::vector<std::string> lines = LogLines();
  const auto at = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  EXPECT_LT(at("Starting playback..."), at("Processing command line:  \"" + PathOf("handed.mid")));
}

TEST_F(HandOffReceive, BadFramesAreLoggedAndOtherKindsDropped) {
  EXPECT_FALSE(SendLine(0, "abc"));
  EXPECT_TRUE(Logged("WARNING: Refused a command line passed by another instance: a frame of 3 bytes (odd or over 1 MiB)."));
  EXPECT_EQ(raised_, 0);

  EXPECT_TRUE(SendLine(7, CommandLineToUtf16LE("\"" + PathOf("x.mid") + "\"")));
  EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
  Serve(30);
  EXPECT_FALSE(Logged("Processing command line:"));
}

// While a file is written no song can be opened: the line is refused, so the start that sent it plays
// the song itself.
TEST_F(HandOffReceive, RefusedWhileWritingAFile) {
  for (bool* writing : {&Hub().WriteWAVInProgress, &Hub().RenderOnlyRun}) {
    *writing = true;
    EXPECT_FALSE(SendLine(0, CommandLineToUtf16LE(" \"" + PathOf("x.mid") + "\"")));
    Serve(30);
    *writing = false;
    EXPECT_TRUE(Logged("Refused a command line passed by another instance while writing a file: it starts on its own."));
    EXPECT_FALSE(Logged("Processing command line:"));
    EXPECT_EQ(raised_, 0);
  }
}

// A song taken just before a file began to be written (its start answers only once the writing is under way,
// when the window lets messages run) is opened once the file is written, never in the middle of it.
TEST_F(HandOffReceive, ASongTakenAsAFileIsBegunWaitsForTheFile) {
  ASSERT_TRUE(ControllerSong({{0, 1, 5}}, 480).Save(PathOf("handed.mid")));
  const std::string text = CommandLineToUtf16LE(" \"" + PathOf("handed.mid") + "\"");
  std::atomic<bool> acknowledged{false}, answer{false}, done{false};
  std::thread start([&] {
    // its frame goes as a start's does; the answer is held back until the writing has begun
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, handoff::SocketPath().c_str());
    std::string frame(8, '\0');
    frame[4] = char(text.size() & 0xFF);
    frame[5] = char(text.size() >> 8 & 0xFF);
    frame += text;
    char ack[4];
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        write(fd, frame.data(), frame.size()) == ssize_t(frame.size()) && read(fd, ack, 4) == 4) {
      acknowledged = true;
      while (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const char ends[4] = {1, 0, 0, 0};
      if (write(fd, ends, 4) != 4) {
      }
    }
    close(fd);
    done = true;
  });
  ASSERT_TRUE(ServeUntil([&] { return acknowledged.load() || done.load(); }));
  ASSERT_TRUE(acknowledged);
  {
    Hub().WriteWAVInProgress = true;
    const HandOffPlaceLeftWhileWriting writing;
    answer = true;
    EXPECT_TRUE(ServeUntil([&] { return raised_ == 1; }));
    Serve(50);
    EXPECT_FALSE(Logged("Processing command line:")) << "a song is opened in the middle of writing a file";
    Hub().WriteWAVInProgress = false;
  }
  start.join();
  EXPECT_TRUE(ServeUntil([&] { return Logged("Processing command line:  \"" + PathOf("handed.mid") + "\""); }));
  EXPECT_EQ(Hub().MIDIFilePath, PathOf("handed.mid"));
}

// A window writing a file from its menu takes no files: it gives its place up while it writes, so that a start
// meanwhile becomes a window of its own, and takes it back afterwards: at once when it is free, else once the
// window that took it has ended. Lines are taken here again then.
TEST_F(HandOffReceive, AWindowWritingAFileLeavesItsPlaceAndTakesItBack) {
  const std::string path = handoff::SocketPath();
  for (const bool takenMeanwhile : {false, true}) {
    SCOPED_TRACE(takenMeanwhile ? "taken meanwhile" : "left free");
    const int raisedBefore = raised_;
    std::unique_ptr<handoff::Receiver> other;
    {
      Hub().WriteWAVInProgress = true;
      const HandOffPlaceLeftWhileWriting writing;
      other = std::make_unique<handoff::Receiver>([](const handoff::Received&) { return true; }, nullptr, nullptr);
      EXPECT_EQ(other->Listen(path), "") << "the place is free while the file is written";
      if (!takenMeanwhile) other.reset();
      Hub().WriteWAVInProgress = false;
    }
    if (takenMeanwhile) {
      EXPECT_EQ(CountLogged("WARNING: Not listening for command lines of later starts: another instance is listening."),
                1);
      other.reset();  // the window that took the place ends
      ASSERT_TRUE(ServeUntil(
          [&] { return Logged("Listening for command lines of later starts: the instance that did so has ended."); }));
    } else {
      EXPECT_TRUE(Logged("Listening for command lines of later starts again: the file is written."));
    }
    EXPECT_EQ(CountLogged("Not listening for command lines of later starts any more: a file is being written."),
              takenMeanwhile ? 2 : 1);
    EXPECT_TRUE(SendLine(0, CommandLineToUtf16LE(" /loop 0")));
    EXPECT_TRUE(ServeUntil([&] { return raised_ == raisedBefore + 1; }));
    EXPECT_TRUE(ServeUntil([&] { return CountLogged("Processing command line:  /loop 0") == raisedBefore + 1; }));
  }
}

// A window whose end has begun gives its place up for good: a start then becomes a window of its own.
TEST_F(HandOffReceive, AWindowOnItsWayOutLeavesItsPlace) {
  Hub().ProgramIsEnding = true;
  LeaveHandOffPlace();
  EXPECT_TRUE(Logged("Not listening for command lines of later starts any more: the program ends."));
  handoff::Receiver other([](const handoff::Received&) { return true; }, nullptr, nullptr);
  EXPECT_EQ(other.Listen(handoff::SocketPath()), "");
  other.Close();
  StartHandOffReceiver();  // as a start-up that a signal cut short goes on: it does not take the place again
  handoff::Receiver again([](const handoff::Received&) { return true; }, nullptr, nullptr);
  EXPECT_EQ(again.Listen(handoff::SocketPath()), "");
  again.Close();
  Hub().ProgramIsEnding = false;
}

TEST_F(HandOffReceive, TitledWindowRestored) {
  SetHandOffWindowActivator(nullptr);
  QWidget window;
  window.setWindowTitle("[No file] - KORVIL-TAN");
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  EXPECT_TRUE(SendLine(0, CommandLineToUtf16LE(" /loop 0")));
  EXPECT_TRUE(ServeUntil([&] { return !window.isMinimized(); }));
  EXPECT_TRUE(window.isVisible());
  // The line runs after the window came up: waited for here, so that no later test meets it.
  EXPECT_TRUE(ServeUntil([&] { return Logged("Processing command line:  /loop 0"); }));
}

// A name that is not UTF-8 (Latin-1 from an old archive, a cut or overlong sequence, the bytes of an
// encoded surrogate) is opened under exactly its own bytes in the running instance.
TEST_F(HandOffReceive, ANameThatIsNotUtf8OpensUnderItsOwnBytes) {
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 5}}, 480), "playing.mid"));  // a name not found then leaves it open
  const std::string name = "caf\xE9 \xED\xB2\x80\xC3 latin1.mid";
  ASSERT_TRUE(ControllerSong({{0, 1, 5}}, 480).Save(PathOf(name)));
  EXPECT_TRUE(SendLine(0, CommandLineToUtf16LE(" \"" + PathOf(name) + "\"")));
  ASSERT_TRUE(ServeUntil([&] { return Logged("Processing command line:  \"" + PathOf(name) + "\""); }));
  EXPECT_TRUE(Logged("LoadNewMIDI(" + PathOf(name) + ")"));
  EXPECT_EQ(Hub().MIDIFilePath, PathOf(name));
  EXPECT_FALSE(Logged("cannot be found"));
}

// A damaged text is refused like a damaged frame: not acknowledged, so the start plays its song itself,
// and nothing of it is opened here (not even the name cut at a NUL).
TEST_F(HandOffReceive, DamagedTextsAreRefused) {
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 5}}, 480), "playing.mid"));
  ASSERT_TRUE(ControllerSong({{0, 1, 5}}, 480).Save(PathOf("cut.mid")));
  const std::string head = CommandLineToUtf16LE(" \"" + PathOf("cut.mid"));
  const std::string tail = CommandLineToUtf16LE("x.mid\"");
  const struct {
    const char* what;
    std::string units;
    const char* why;
  } cases[] = {
      {"NUL", std::string("\0\0", 2), "the text holds a NUL character"},
      {"high surrogate alone", std::string("\x00\xD8", 2), "the text holds an unpaired surrogate"},
      {"high surrogate before a character", std::string("\x00\xDBx\x00", 4), "the text holds an unpaired surrogate"},
      {"low surrogate below the carried bytes", std::string("\x7F\xDC", 2), "the text holds an unpaired surrogate"},
      {"low surrogate above the carried bytes", std::string("\x00\xDD", 2), "the text holds an unpaired surrogate"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(SendLine(0, head + c.units + tail)) << c.what;
    EXPECT_TRUE(Logged(std::string("WARNING: Refused a command line passed by another instance: ") + c.why + "."))
        << c.what;
  }
  const std::string atTheEnd = CommandLineToUtf16LE(" \"" + PathOf("cut.mid") + "\"") + std::string("\x00\xD8", 2);
  EXPECT_FALSE(SendLine(0, atTheEnd)) << "a high surrogate that ends the text";
  Serve(30);
  EXPECT_FALSE(Logged("Processing command line:"));
  EXPECT_EQ(Hub().MIDIFilePath, PathOf("playing.mid"));
  EXPECT_EQ(raised_, 0);
}

TEST(HandOffText, Utf16LittleEndianBothWays) {
  const std::string text = "/loop 0 \"/home/ユーザー/song \xF0\x9F\x8E\xB5.mid\"";
  const std::string bytes = CommandLineToUtf16LE(text);
  // UTF-8 goes as its characters, as any UTF-16 reader reads them.
  const std::u16string units = QString::fromStdString(text).toStdU16String();
  ASSERT_EQ(bytes.size(), units.size() * 2);
  for (size_t i = 0; i < units.size(); ++i)
    EXPECT_EQ(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8, units[i]) << i;
  std::string back = "not empty";
  EXPECT_EQ(Utf16LEToCommandLine(bytes, back), "");
  EXPECT_EQ(back, text);
}

// Every byte a Linux name may hold comes back as it went; those outside valid UTF-8 travel as U+DC80..U+DCFF.
TEST(HandOffText, EveryByteStringComesBackWhole) {
  const struct {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"caf\xE9", u"caf\xDCE9"},                              // Latin-1
      {"\x80\xBF\xFF", u"\xDC80\xDCBF\xDCFF"},                // stray continuations and never-valid bytes
      {"\xC3", u"\xDCC3"},                                    // a sequence cut by the end
      {"\xC3(", u"\xDCC3("},                                  // a sequence cut by a character
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                          // an overlong "/"
      {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},                // another overlong form
      {"\xF0\x8F\xBF\xBF", u"\xDCF0\xDC8F\xDCBF\xDCBF"},      // an overlong U+FFFF
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},                // U+DC80 written as UTF-8: its bytes, not it
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},      // past U+10FFFF
      {"\xF5\x80", u"\xDCF5\xDC80"},
      {"\xC3\xA9\xE9", u"\xE9\xDCE9"},                        // é, then a Latin-1 é
      {"\xEF\xBF\xBD", u"\xFFFD"},                             // a real replacement character stays one
      {"\xF0\x90\x80\x80", u"\xD800\xDC00"},                   // the first character past the BMP
  };
  for (const auto& c : cases) {
    const std::string bytes = CommandLineToUtf16LE(c.bytes);
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    EXPECT_TRUE(units == c.units) << c.bytes;
    std::string back;
    EXPECT_EQ(Utf16LEToCommandLine(bytes, back), "") << c.bytes;
    EXPECT_EQ(back, c.bytes);
  }
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  for (int b = 255; b >= 1; --b) all += char(b);
  std::string back;
  EXPECT_EQ(Utf16LEToCommandLine(CommandLineToUtf16LE(all), back), "");
  EXPECT_EQ(back, all);
}

}  // namespace
