#include "core/PowerEvents.h"

#include "core/DebugLog.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"
#include "platform/system/PowerEvents.h"

void OSysInfo_PowerSuspend() {
  MainForm& hub = Hub();
  LogText("SysInfo: PowerSuspend() ");
  if (hub.WriteWAVInProgress) {
    LogText("(IGNORING due to writing WAV file)", true);
    return;
  }
  hub.PowerSuspended = true;
  hub.PlayingBeforeSuspend = hub.IsPlaying;
  if (hub.IsPlaying) {
    LogText("(currently playing - stopping)", true);
    cmdStop_Click();
  } else {
    LogText("(not currently playing)", true);
  }
}

void OSysInfo_PowerResume() {
  if (!Hub().PowerSuspended) return;
  LogText("SysInfo: Resume by PowerResume() ");
  ResumeAfterPowerEvent();
}

void OSysInfo_TimeChanged() {
  if (!Hub().PowerSuspended) return;
  LogText("SysInfo: Resume by TimeChanged() ");
  ResumeAfterPowerEvent();
}

void ResumeAfterPowerEvent() {
  MainForm& hub = Hub();
  const bool doEventsWas = hub.UsingDoEvents;
  hub.PowerSuspended = false;
  hub.UsingDoEvents = true;
  if (hub.PlayingBeforeSuspend) {
    LogText("(was originally playing - resuming)", true);
    cmdPlay_Click();
  } else {
    LogText("(was not originally playing)", true);
  }
  hub.UsingDoEvents = doEventsWas;
}

void StartPowerEvents() {
  static PowerEventSource* source = nullptr;  // lives for the whole run
  if (source) return;
  source = new PowerEventSource();
  // Each event is one of the program's own handlers.
  source->OnSuspend = [] {
    FpTrapGuard handler;
    OSysInfo_PowerSuspend();
  };
  source->OnResume = [] {
    FpTrapGuard handler;
    OSysInfo_PowerResume();
  };
  source->OnClockChanged = [] {
    FpTrapGuard handler;
    OSysInfo_TimeChanged();
  };
  const std::string sleep = source->WatchSleep();
  if (!sleep.empty())
    LogText("Power events: the system bus cannot be reached (" + sleep + ") - suspends will not stop playback.");
  const std::string clock = source->WatchClock();
  if (!clock.empty()) LogText("Power events: clock changes cannot be watched (" + clock + ").");
}
