#include "core/HandOff.h"

#include <unistd.h>

#include <QString>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <memory>

#include "core/CommandLine.h"
#include "core/CommandLineOptions.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "platform/qtview/WindowActivation.h"
#include "platform/system/FpTraps.h"
#include "platform/system/LocalHandOff.h"

namespace {

constexpr int kAcknowledgeTimeoutMs = 5000;
constexpr int kRetryWhileBusyMs = 1;
constexpr int kRetryListenMs = 500;

std::unique_ptr<handoff::Receiver>& TheReceiver() {
  static std::unique_ptr<handoff::Receiver> receiver;
  return receiver;
}

// While another instance listens, this one tries again now and then to take its place.
std::unique_ptr<QTimer>& RetryTimer() {
  static std::unique_ptr<QTimer> timer;
  return timer;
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

// The command line's work waits until no frame is being drawn and the start-up has finished.
void RunQueuedHandOffs() {
  MainForm& hub = Hub();
  if (hub.GUIRedrawInProgress || hub.ProgramIsStarting) {
    QTimer::singleShot(kRetryWhileBusyMs, RunQueuedHandOffs);
    return;
  }
  while (!Queue().empty()) {
    if (hub.ProgramIsEnding) {
      Queue().clear();
      return;
    }
    Pending p = std::move(Queue().front());
    Queue().pop_front();
    FpTrapGuard handler;
    ReceiveRemoteMessage(p.senderPid, p.record);
  }
}

bool AcceptsFrame(const handoff::Received&) {
  const MainForm& hub = Hub();
  if (hub.ProgramIsEnding) return false;
  // A file is being written: no song can be opened until it is done, so the new start plays its own.
  if (hub.WriteWAVInProgress || hub.RenderOnlyRun) {
    FpTrapGuard handler;
    LogText("Refused a command line passed by another instance while writing a file: it starts on its own.");
    return false;
  }
  return true;
}

void OnFrame(const handoff::Received& r) {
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

std::string Utf8ToUtf16LE(const std::string& text) {
  const std::u16string units = QString::fromStdString(text).toStdU16String();
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(char(u & 0xFF));
    bytes.push_back(char(u >> 8));
  }
  return bytes;
}

std::string Utf16LEToUtf8(const std::string& bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = char16_t(uint8_t(bytes[2 * i]) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
  return QString::fromStdU16String(units).toStdString();
}

void PassCommandLineToOldInstance(const std::string& commandLine) {
  std::string fileName;
  GetCommandLineFileName(commandLine, false, fileName);
  if (fileName.empty()) return;  // a start without a file never hands over
  if (CommandLineAsksForNewInstance(commandLine)) return;

  handoff::Sender sender;
  if (!sender.Connect(handoff::SocketPath())) return;  // no earlier instance
  LogText("Passing command line to old instance (hWnd=" + std::to_string(sender.PeerPid()) + "). " +
          "NOTE: All following lines are written by the old instance. All previous lines are " +
          "written by this new instance, which is now terminating.");
  const std::string absolute = WithCommandLineFileName(commandLine, AbsolutePath(fileName));
  if (sender.Send(0, Utf8ToUtf16LE(absolute), kAcknowledgeTimeoutMs)) {
    std::fflush(nullptr);
    _exit(0);
  }
  LogText("WARNING: The running instance did not accept the command line - starting as a new instance.");
}

void ReceiveRemoteMessage(int64_t, const CopyDataRecord& record) {
  if (record.dwData != 0) return;
  CommandLineProcess(Utf16LEToUtf8(record.lpData));
}

void StartHandOffReceiver() {
  auto& receiver = TheReceiver();
  if (!receiver) receiver = std::make_unique<handoff::Receiver>(AcceptsFrame, OnFrame, OnRefused);
  const std::string why = receiver->Listen(handoff::SocketPath());
  if (why.empty()) return;
  LogText("WARNING: Not listening for command lines of later starts: " + why + ".");
  if (Hub().RenderOnlyRun) return;  // it would refuse every line and ends after its file anyway
  // Once the instance that listens now has ended, later starts hand their songs to this window
  // instead of opening one more.
  auto& retry = RetryTimer();
  if (!retry) {
    retry = std::make_unique<QTimer>();
    QObject::connect(retry.get(), &QTimer::timeout, [] {
      if (!TheReceiver() || Hub().ProgramIsEnding) return;
      if (!TheReceiver()->Listen(handoff::SocketPath()).empty()) return;
      RetryTimer()->stop();
      FpTrapGuard handler;
      LogText("Listening for command lines of later starts: the instance that did so has ended.");
    });
  }
  retry->start(kRetryListenMs);
}

void StopHandOffReceiver() {
  if (RetryTimer()) RetryTimer()->stop();
  if (TheReceiver()) TheReceiver()->Close();
}

void SetHandOffWindowActivator(std::function<void()> activate) { Activator() = std::move(activate); }
