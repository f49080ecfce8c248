#include "core/HandOff.h"

#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/CommandLineOptions.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "core/SignalShutdown.h"
#include "hub/MainForm.h"
#include "platform/qtview/WindowActivation.h"
#include "platform/system/FpTraps.h"
#include "platform/system/LocalHandOff.h"
#include "platform/system/MonotonicClock.h"

namespace {

constexpr int kAcknowledgeTimeoutMs = 5000;
constexpr int kRetryWhileBusyMs = 10;
constexpr int kRetryListenMs = 500;
// How often a window that holds the place looks whether its socket is still there.
constexpr int kLookAtThePlaceMs = 1500;
// How often a start looks again for the window that another start at the same moment is about to open.
constexpr int kLookForListenerMs = 5;

// Openings and command lines under way that hold lines handed over back.
int& HeldCount() {
  static int held = 0;
  return held;
}

std::unique_ptr<handoff::Receiver>& TheReceiver() {
  static std::unique_ptr<handoff::Receiver> receiver;
  return receiver;
}

// While another instance listens, this one tries again now and then to take its place.
std::unique_ptr<QTimer>& RetryTimer() {
  static std::unique_ptr<QTimer> timer;
  return timer;
}

// While this instance holds the place, it looks now and then whether its socket is still there.
std::unique_ptr<QTimer>& PlaceWatch() {
  static std::unique_ptr<QTimer> timer;
  return timer;
}

// Why this instance waits for the place (see ListenOrWaitForThePlace).
std::string& WaitingBecause() {
  static std::string why;
  return why;
}

std::function<void()>& Activator() {
  static std::function<void()> activate;
  return activate;
}

struct Pending {
  int64_t senderPid;
  CopyDataRecord record;
};
std::deque<Pending>& Queue() {
  static std::deque<Pending> queue;
  return queue;
}

// The window's close, or a signal, has asked the run to end (the signal perhaps not yet taken by the loop).
bool EndAsked() { return Hub().ProgramIsEnding || SignalAskedTheEnd(); }

// The window can take the songs of later starts: it is not on its way out, writing a file or a render-only run.
bool TakesFiles() {
  const MainForm& hub = Hub();
  return !EndAsked() && !hub.WriteWAVInProgress && !hub.RenderOnlyRun;
}

// A command line that was handed over but will not run because the program ends: the start that sent it has
// ended, so the log names its song.
void NameDroppedLine(const CopyDataRecord& record) {
  std::string line, fileName;
  if (record.dwData != 0 || !Utf16LEToCommandLine(record.lpData, line).empty()) return;
  GetCommandLineFileName(line, false, fileName);
  FpTrapGuard handler;
  LogText("The program is ending - the song passed by another instance is not opened: " + fileName);
}

// The command line's work waits until no frame is being drawn, the start-up has finished, no file is being
// written and no other song is being opened (the window's own command line first).
void RunQueuedHandOffs() {
  MainForm& hub = Hub();
  const bool busy = hub.GUIRedrawInProgress || hub.ProgramIsStarting || HeldCount() > 0 || hub.WriteWAVInProgress;
  if (!EndAsked() && busy) {
    QTimer::singleShot(kRetryWhileBusyMs, RunQueuedHandOffs);
    return;
  }
  while (!Queue().empty()) {
    Pending p = std::move(Queue().front());
    Queue().pop_front();
    if (EndAsked()) {
      NameDroppedLine(p.record);
      continue;
    }
    FpTrapGuard handler;
    ReceiveRemoteMessage(p.senderPid, p.record);
  }
}

void OnRefused(const std::string& why);

bool AcceptsFrame(const handoff::Received& r) {
  const MainForm& hub = Hub();
  // A window on its way out opens no song: the start that sent it plays it itself.
  if (EndAsked()) {
    FpTrapGuard handler;
    LogText("Refused a command line passed by another instance while the program ends: it starts on its own.");
    return false;
  }
  // A damaged command line is not acknowledged: the start that sent it runs on its own.
  std::string line;
  if (std::string why = r.dwData == 0 ? Utf16LEToCommandLine(r.data, line) : ""; !why.empty()) {
    OnRefused(why);
    return false;
  }
  // A file is being written: no song can be opened until it is done, so the new start plays its own.
  if (hub.WriteWAVInProgress || hub.RenderOnlyRun) {
    FpTrapGuard handler;
    LogText("Refused a command line passed by another instance while writing a file: it starts on its own.");
    return false;
  }
  return true;
}

void OnFrame(const handoff::Received& r) {
  if (EndAsked()) {
    NameDroppedLine(CopyDataRecord{r.dwData, r.data});
    return;
  }
  // The running instance comes to the front, restored if minimised.
  if (Activator()) {
    FpTrapSuspend qtWork;
    Activator()();
  } else {
    ActivateWindowTitled(" - Korvil-tan");
  }
  Queue().push_back({r.senderPid, CopyDataRecord{r.dwData, r.data}});
  if (Queue().size() == 1) QTimer::singleShot(0, RunQueuedHandOffs);
}

void OnRefused(const std::string& why) {
  FpTrapGuard handler;
  LogText("WARNING: Refused a command line passed by another instance: " + why + ".");
}

}  // namespace

namespace {

// The length of the valid UTF-8 sequence at i and its code point; 0 when the byte there does not start
// one (a stray or cut continuation, an overlong form, a surrogate, a value past U+10FFFF).
size_t Utf8SequenceAt(const std::string& s, size_t i, char32_t& codePoint) {
  const uint8_t b = uint8_t(s[i]);
  if (b < 0x80) {
    codePoint = b;
    return 1;
  }
  size_t length;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;  // U+D800..U+DFFF are no characters
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  char32_t cp = b & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const uint8_t c = uint8_t(s[i + k]);
    if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  codePoint = cp;
  return length;
}

void PutUnit(std::string& out, char32_t unit) {
  out.push_back(char(unit & 0xFF));
  out.push_back(char(unit >> 8 & 0xFF));
}

void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | cp >> 6));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | cp >> 12));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | cp >> 18));
    out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

constexpr char32_t kCarriedByteBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

}  // namespace

std::string CommandLineToUtf16LE(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(bytes, i, cp);
    if (length == 0) {
      PutUnit(out, kCarriedByteBase + uint8_t(bytes[i]));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      PutUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      PutUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      PutUnit(out, cp);
    }
    i += length;
  }
  return out;
}

std::string Utf16LEToCommandLine(const std::string& text, std::string& bytes) {
  bytes.clear();
  std::string out;
  out.reserve(text.size());
  const size_t units = text.size() / 2;
  auto unitAt = [&](size_t k) { return char32_t(uint8_t(text[2 * k]) | uint8_t(text[2 * k + 1]) << 8); };
  for (size_t k = 0; k < units; ++k) {
    const char32_t u = unitAt(k);
    if (u == 0) return "the text holds a NUL character";
    if (u >= 0xD800 && u <= 0xDBFF) {
      const char32_t next = k + 1 < units ? unitAt(k + 1) : 0;
      if (next < 0xDC00 || next > 0xDFFF) return "the text holds an unpaired surrogate";
      PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
      ++k;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out.push_back(char(u - kCarriedByteBase));
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return "the text holds an unpaired surrogate";
    } else {
      PutUtf8(out, u);
    }
  }
  bytes = std::move(out);
  return "";
}

namespace {

// "" once this instance listens for the command lines of later starts; else why not.
std::string ListenForLaterStarts() {
  auto& receiver = TheReceiver();
  if (receiver && receiver->Listening()) return "";
  if (!receiver) receiver = std::make_unique<handoff::Receiver>(AcceptsFrame, OnFrame, OnRefused);
  return receiver->Listen(handoff::SocketPath());
}

}  // namespace

namespace {

// Connects to the window that listens, unless it is one that has refused the line already.
bool ConnectToWindow(std::optional<handoff::Sender>& sender, const std::vector<pid_t>& refusedBy) {
  sender.emplace();
  return sender->Connect(handoff::SocketPath()) &&
         std::find(refusedBy.begin(), refusedBy.end(), sender->PeerPid()) == refusedBy.end();
}

constexpr char kNotAccepted[] =
    "WARNING: The running instance did not accept the command line - starting as a new instance.";

}  // namespace

void PassCommandLineToOldInstance(const std::string& commandLine) {
  std::string fileName;
  GetCommandLineFileName(commandLine, false, fileName);
  if (fileName.empty()) return;  // a start without a file never hands over
  if (CommandLineAsksForNewInstance(commandLine)) return;

  // The wait for a window that is about to listen counts towards the wait for its acknowledgement.
  int64_t deadline = MonotonicMs() + kAcknowledgeTimeoutMs;
  const std::string absolute = WithCommandLineFileName(commandLine, AbsolutePath(fileName));
  // A window that refuses the line takes no more files (it is ending, or writing a file) and gives its place
  // up: this start then does as a start at the same moment does, so that the starts it refused make one window.
  // A refusal is an answer, not a window that hangs: the wait begins again, as long as for a start at the
  // same moment (which waits for the window that is starting meanwhile).
  std::vector<pid_t> refusedBy;
  std::optional<handoff::Sender> sender;
  for (;;) {
    while (!ConnectToWindow(sender, refusedBy)) {
      // No window listens yet. This start becomes the window unless another start has just taken that place (a
      // file manager starts one per file, all at once): then this one hands its line to that one.
      if (ListenForLaterStarts() != handoff::kAnotherListens) {
        if (!refusedBy.empty()) LogText(kNotAccepted);
        return;
      }
      if (SignalAskedTheEnd()) EndSignalledStartNow();
      if (MonotonicMs() >= deadline) {
        LogText(!refusedBy.empty() ? kNotAccepted
                               : "WARNING: Another start is about to take command lines but does not listen - "
                                 "starting as a new instance.");
        return;
      }
      usleep(kLookForListenerMs * 1000);
    }
    LogText("Passing command line to old instance (hWnd=" + std::to_string(sender->PeerPid()) + "). " +
            "NOTE: All following lines are written by the old instance. All previous lines are " +
            "written by this new instance, which is now terminating.");
    // A signal ends the wait for the running instance: the user stopped this start, so its song is not
    // played there either.
    const int left = int(std::max<int64_t>(deadline - MonotonicMs(), 1));
    switch (sender->Send(0, CommandLineToUtf16LE(absolute), left, &SignalAskedTheEnd)) {
      case handoff::Sender::Sent::HandedOver:
        std::fflush(nullptr);
        _exit(0);
      case handoff::Sender::Sent::Withdrawn:
        LogText("The command line is withdrawn: the running instance does not open it.");
        EndSignalledStartNow();
      case handoff::Sender::Sent::NotTaken:
        break;
    }
    if (MonotonicMs() >= deadline) break;
    refusedBy.push_back(sender->PeerPid());
    deadline = MonotonicMs() + kAcknowledgeTimeoutMs;
    LogText("The running instance did not take the command line - looking again for the window that takes it.");
  }
  LogText(kNotAccepted);
}

void ReceiveRemoteMessage(int64_t, const CopyDataRecord& record) {
  if (record.dwData != 0) return;
  std::string line;
  if (!Utf16LEToCommandLine(record.lpData, line).empty()) return;
  CommandLineProcess(line);
}

namespace {

// Listens for later starts, or waits for the instance that listens now to end; "" once this one listens.
std::string ListenOrWaitForThePlace() {
  const std::string why = ListenForLaterStarts();
  if (why.empty()) return why;
  LogText("WARNING: Not listening for command lines of later starts: " + why + ".");
  // Once the instance that listens now has ended, later starts hand their songs to this window
  // instead of opening one more.
  WaitingBecause() = why;
  auto& retry = RetryTimer();
  if (!retry) {
    retry = std::make_unique<QTimer>();
    QObject::connect(retry.get(), &QTimer::timeout, [] {
      if (!TheReceiver() || !TakesFiles()) return;
      if (!TheReceiver()->Listen(handoff::SocketPath()).empty()) return;
      RetryTimer()->stop();
      FpTrapGuard handler;
      LogText(WaitingBecause() == handoff::kAnotherListens
                  ? "Listening for command lines of later starts: the instance that did so has ended."
                  : "Listening for command lines of later starts.");
    });
  }
  retry->start(kRetryListenMs);
  return why;
}

// The socket and its lock live in the user's runtime folder, which the desktop removes when the last session ends
// and makes again at the next login, while the window may run on (and cleaners empty the temporary folder, the
// other place). Without its socket no later start would find this window: once it has gone (or another window
// has made its own there since), the window takes the place again, or waits for it as after writing a file.
void LookAtThePlace() {
  const auto& receiver = TheReceiver();
  if (!receiver || !receiver->Listening() || receiver->SocketInPlace() || !TakesFiles()) return;
  {
    FpTrapGuard handler;
    LogText("WARNING: The socket for command lines of later starts is gone from its folder - making it again.");
  }
  receiver->StopListening();  // the socket that another window made there since stays
  if (ListenOrWaitForThePlace().empty()) {
    FpTrapGuard handler;
    LogText("Listening for command lines of later starts again: the socket is made again.");
  }
}

void WatchThePlace() {
  auto& watch = PlaceWatch();
  if (!watch) {
    watch = std::make_unique<QTimer>();
    QObject::connect(watch.get(), &QTimer::timeout, LookAtThePlace);
  }
  watch->start(kLookAtThePlaceMs);
}

// Gives the place up (see LeaveHandOffPlace); whether this window held it or waited for it.
bool GiveUpThePlace(const std::string& why) {
  const bool waiting = RetryTimer() && RetryTimer()->isActive();
  if (RetryTimer()) RetryTimer()->stop();
  const bool listening = TheReceiver() && TheReceiver()->Listening();
  if (listening) {
    TheReceiver()->StopListening();
    LogText("Not listening for command lines of later starts any more: " + why + ".");
  }
  return listening || waiting;
}

}  // namespace

void StartHandOffReceiver() {
  // A render-only run never takes a file, and a window whose end has begun takes none any more: the place is
  // left to the next start, which becomes the window.
  if (!TakesFiles()) return;
  ListenOrWaitForThePlace();
  WatchThePlace();
}

void LeaveHandOffPlace() { GiveUpThePlace("the program ends"); }

HandOffPlaceLeftWhileWriting::HandOffPlaceLeftWhileWriting() : held_(GiveUpThePlace("a file is being written")) {}

HandOffPlaceLeftWhileWriting::~HandOffPlaceLeftWhileWriting() {
  if (!held_ || !TakesFiles()) return;
  if (ListenOrWaitForThePlace().empty())
    LogText("Listening for command lines of later starts again: the file is written.");
}

void StopHandOffReceiver() {
  if (RetryTimer()) RetryTimer()->stop();
  if (PlaceWatch()) PlaceWatch()->stop();
  if (TheReceiver()) TheReceiver()->Close();
  // What was handed over and is still queued (the close may add a line whose start had already ended) is
  // not opened any more: the log names it.
  while (!Queue().empty()) {
    NameDroppedLine(Queue().front().record);
    Queue().pop_front();
  }
}

bool HandOffsWaiting() { return !Queue().empty(); }

HandOffsHeld::HandOffsHeld() { ++HeldCount(); }

HandOffsHeld::~HandOffsHeld() { --HeldCount(); }

void SetHandOffWindowActivator(std::function<void()> activate) { Activator() = std::move(activate); }
