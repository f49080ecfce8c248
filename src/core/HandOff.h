#pragma once
// The single-instance hand-off: a second start that names a file gives its command line to the running
// window instance and ends; the running instance treats the line as its own command line.
#include <cstdint>
#include <functional>
#include <string>

// The sending side, early in the start-up: returns when no hand-off is due (no file, "/new", no running
// instance, or the running instance did not accept the line); otherwise hands over and ends the process.
// Of window starts at the same moment (a file manager opening several files), the first to listen becomes
// the window: it listens from here on, and the others hand their lines to it while it is still starting.
// Starts refused by a window that takes no more files (it is ending, or writing a file) do the same.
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

// Window runs listen for hand-offs from here on (a start that already listens goes on doing so; a render-only
// run never does); the shutdown stops listening, and names in the log every song handed over that will not be
// opened.
void StartHandOffReceiver();
void StopHandOffReceiver();

// The window takes no more files from here on (its close, or a signal, has begun its end): it gives its place
// up at once, so that later starts do as starts at the same moment do and make one window for all their files.
// Songs it has taken already are still opened, or named in the log as the run ends. Not from a signal handler:
// only from the event loop.
void LeaveHandOffPlace();

// While one lives (a file written from the window's menu), the window takes no files: it gives its place up as
// above, and takes it back afterwards (when a window started meanwhile holds it, once that one has ended).
class HandOffPlaceLeftWhileWriting {
 public:
  HandOffPlaceLeftWhileWriting();
  ~HandOffPlaceLeftWhileWriting();
  HandOffPlaceLeftWhileWriting(const HandOffPlaceLeftWhileWriting&) = delete;
  HandOffPlaceLeftWhileWriting& operator=(const HandOffPlaceLeftWhileWriting&) = delete;

 private:
  bool held_;  // the window held the place, or waited for it, when the writing began
};

// Whether lines handed over wait to be carried out: a window whose own song could not be opened opens theirs
// instead of ending.
bool HandOffsWaiting();

// While one lives (a song being opened, a command line being carried out), lines handed over wait for it to
// end: the boxes and status lines of an opening let messages run, and a line opened in between would be
// undone by what the first opening does after them.
class HandOffsHeld {
 public:
  HandOffsHeld();
  ~HandOffsHeld();
  HandOffsHeld(const HandOffsHeld&) = delete;
  HandOffsHeld& operator=(const HandOffsHeld&) = delete;
};

// How the window is restored and brought to the front when a hand-off arrives; without one, the shown
// window whose title holds " - Korvil-tan".
void SetHandOffWindowActivator(std::function<void()> activate);

// The command line's bytes as the hand-off's UTF-16LE text. UTF-8 goes as its characters; every byte that
// is not part of valid UTF-8 (a Linux file name may hold any byte but NUL) goes as the lone low surrogate
// U+DC00 + byte (U+DC80..U+DCFF), so that the receiver gets exactly the same bytes back.
std::string CommandLineToUtf16LE(const std::string& bytes);
// The bytes back. "" on success; otherwise why the text is damaged (a NUL character, a surrogate that is
// neither half of a pair nor one of the carried bytes), and `bytes` is left empty.
std::string Utf16LEToCommandLine(const std::string& text, std::string& bytes);
