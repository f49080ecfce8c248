#include "core/KeySimulation.h"

#include "core/PathHelpers.h"
#include "platform/qtview/DesktopKeys.h"

uint32_t KeysymOfVirtualKey(int32_t VirtualKey) {
  // letters and digits are their own characters; X names them in lower case
  if (VirtualKey >= 'A' && VirtualKey <= 'Z') return static_cast<uint32_t>(VirtualKey - 'A' + 'a');
  if (VirtualKey >= '0' && VirtualKey <= '9') return static_cast<uint32_t>(VirtualKey);
  if (VirtualKey >= 0x70 && VirtualKey <= 0x87) return 0xFFBE + static_cast<uint32_t>(VirtualKey - 0x70);  // F1..F24
  switch (VirtualKey) {
    case 0x08: return 0xFF08;  // Backspace
    case 0x09: return 0xFF09;  // Tab
    case 0x0D: return 0xFF0D;  // Return
    case 0x10: return 0xFFE1;  // Shift
    case VK_CONTROL: return 0xFFE3;
    case VK_MENU: return 0xFFE9;
    case 0x1B: return 0xFF1B;  // Escape
    case 0x20: return 0x20;    // Space
    default: return 0;
  }
}

int32_t SimulateKey(int32_t VirtualKey, bool Press, bool Release, bool NoExtended) {
  (void)NoExtended;
  const uint32_t keysym = KeysymOfVirtualKey(VirtualKey & 0xFF);
  if (keysym != 0) {
    if (Press) DesktopKeyEvent(keysym, true);
    if (Release) DesktopKeyEvent(keysym, false);
  }
  return NonLockingWait(15, nullptr, 0);
}
