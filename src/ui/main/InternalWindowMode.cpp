#include "ui/main/InternalWindowMode.h"

#include <string>

#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "hub/MainForm.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"

void SetUsingSDI(int32_t UsingVal, bool DoLogText) {
  MainForm& H = Hub();
  if (DoLogText && H.UsingSDI != UsingVal)
    LogText("UsingSDI -> " + std::to_string(UsingVal) + " (" + SF().Cbo("cbGUIDebugTrans").List(UsingVal) + ")");
  H.UsingSDISC = false;
  H.UsingSDI = UsingVal;
  H.UsingSDIMM = false;
  // a console or invisible run has neither window: the mode stays recorded and nothing is shown
  if (H.RunningInvisible) return;
  if (UsingVal == 1) {
    H.UsingSDISC = true;
    ResetDebugNoteColours();
    MarkAllChanChanged(true);
    if (!H.IsPlaying && !H.MIDIInIsOpen) {
      SnapshotChanChanges(false);
      UpdateDebugSC();
    }
    DrawSysModePicture();
  } else if (UsingVal == 2) {
    H.UsingSDIMM = true;
    int32_t width = 0, height = 0;
    GetDebugMIDIMessagesFormInnerSize(width, height);
    SetSDIMMFormSize(width, height);
  }
}
