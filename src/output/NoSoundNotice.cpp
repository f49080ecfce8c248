#include "output/NoSoundNotice.h"

#include <string>

#include "core/Console.h"
#include "core/SignalShutdown.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {
const char kNoSoundDeviceText[] = "No sound device was found: the song plays silently.";
}  // namespace

void TellNoSoundDevice() {
  MainForm& H = Hub();
  // A render writes its file and needs no device.
  if (H.RenderOnlyRun) return;
  // A run that is ending says that it ends, nothing else.
  if (TerminationAsked()) return;
  H.NoSoundDeviceFound = true;
  SetInfoText(kNoSoundDeviceText, true, true, false, true);
  if (H.UsingConsole && !H.ConsoleShowInfo) {
    ConsoleStartLine();
    ConsoleWriteOut(std::string(kNoSoundDeviceText) + CRLF);
  }
}

void RemindNoSoundDevice() {
  MainForm& H = Hub();
  // Without it a user waits for music that never comes; a message on the status line is left alone.
  if (!H.NoSoundDeviceFound || H.WriteWAVInProgress || H.InfoTextVisible) return;
  SetInfoText(kNoSoundDeviceText, true, false, false, false);
}
