#pragma once
// Calls of the settings interface, the configuration window and the language loader into areas that come
// later (PC speaker, MIDI input device, main window menus and display). Each has a weak
// default in config.cpp that the real one replaces.
#include <cstdint>
#include <string>

namespace ctl {
class Form;
class MenuItem;
}  // namespace ctl


// ---- main window: menus, fonts, display ----
// A menu item of the main window's two popup menus by name; nullptr until the menus exist.
ctl::MenuItem* MainMenuItem(const char* Name);
// Caption item of instrument category menu i (0..15); nullptr until the menus exist.
ctl::MenuItem* InstCatMenuItem(int32_t Category);
void CreateMenuFont(int16_t Charset);
void SetInstMenuOwnerDraw();
