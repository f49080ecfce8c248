#include "output/JackTurnFileNotice.h"

#include "core/DebugLog.h"
#include "platform/jack/ClientOpenInTurn.h"

void LogUnusableJackTurnFile() {
  const jackio::UnusableTurnFile unusable = jackio::TakeUnusableTurnFile();
  if (unusable.reason.empty()) return;
  LogText("WARNING: The lock file '" + unusable.path + "' cannot be used (" + unusable.reason +
          ") - JACK clients are opened without waiting for other runs of Korvil, and two runs that open on two JACK "
          "servers at the same moment may lose their sound.");
}
