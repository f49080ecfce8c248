#pragma once
// Typing a key into whatever window has the keyboard focus, named by the classic virtual-key codes.
#include <cstdint>

inline constexpr int32_t VK_CONTROL = 0x11;
inline constexpr int32_t VK_MENU = 0x12;  // Alt
inline constexpr int32_t VK_F11 = 0x7A;

// Presses and/or releases the key, then waits 15 ms while the program's events run, so that the
// target window takes the key before the next one. The result is the wait's (258 when it ran out).
// Keys the desktop cannot type are skipped (the wait still runs). The extended-key flag of the
// classic keyboard has no meaning on X11: NoExtended is accepted and changes nothing.
int32_t SimulateKey(int32_t VirtualKey, bool Press, bool Release, bool NoExtended);

// The X keysym of a virtual-key code (0 for one the desktop has no key for).
uint32_t KeysymOfVirtualKey(int32_t VirtualKey);
