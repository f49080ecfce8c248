#pragma once
// The single-instance hand-off: a second start that names a file gives its command line to the running
// window instance and ends; the running instance treats the line as its own command line.
#include <cstdint>
#include <functional>
#include <string>

// The sending side, early in the start-up: returns when no hand-off is due (no file, "/new", no running
// instance, or the running instance did not accept the line); otherwise hands over and ends the process.
void PassCommandLineToOldInstance(const std::string& commandLine);

// A received message as the main window's hook gets it: the kind (0 = a command line) and the bytes,
// UTF-16LE text without a terminator.
struct CopyDataRecord {
  uint32_t dwData = 0;
  std::string lpData;
};
// The receiving side: reads the text and, for kind 0, runs CommandLineProcess with it. wParam is the
// sender's process id (not used).
void ReceiveRemoteMessage(int64_t wParam, const CopyDataRecord& record);

// Window runs listen for hand-offs from here on; the shutdown stops listening.
void StartHandOffReceiver();
void StopHandOffReceiver();

// How the window is restored and brought to the front when a hand-off arrives; without one, the shown
// window whose title holds " - Korvil-tan".
void SetHandOffWindowActivator(std::function<void()> activate);

// UTF-8 <-> UTF-16LE bytes of the hand-off.
std::string Utf8ToUtf16LE(const std::string& text);
std::string Utf16LEToUtf8(const std::string& bytes);
