// Weak defaults of the start-up's calls into areas that come later; the real ones replace them.
#include "hub/pending/startup.h"

#include <cstdio>

#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "engine/ChannelSetters.h"
#include "engine/ProgramSelect.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"


// ---- main window and its display (main window area) ----
[[gnu::weak]] void SetUpInstMenuOwnerDraw() {}
[[gnu::weak]] void UnhookMainWindow() {}
[[gnu::weak]] void HookMainPicture() {}
[[gnu::weak]] void UnhookMainPicture() {}
[[gnu::weak]] void SetUpPosBarIfVisible() {}
[[gnu::weak]] void DeleteMenuFont() {}
[[gnu::weak]] void SetMOInstFromMenu(const MIDIInstrument& Inst) {
  // Until the channel menus exist: the lock without the menu's Shift-for-all-channels.
  const uint8_t ch = Hub().GUIMIDIChanClicked;
  MOInstEnable(ch, true);
  SetMIDIChanBank(ch, Inst.BankMSB, Inst.BankLSB, true);
  SetMIDIChanProgNum(ch, Inst.Program, true);
  LogText("MO: Channel " + std::to_string(ch + 1) + ", Instrument -> " + GetRecordInstFileBase(Inst) + " (" +
          Inst.Name + ")");
}
[[gnu::weak]] void SetMIDIChanEnabled(uint8_t chan, bool enabled) {
  // Until the channel strips exist: the mute itself, and the mark the strip's redraw would read.
  MIDIChanState& c = Hub().MIDIChan[chan & 15];
  c.Enabled = enabled;
  c.Changed.Enabled = true;
}

