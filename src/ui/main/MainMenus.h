#pragma once
// The main window's hidden menu bar: the channel menu (submenu 0) and the general menu (submenu 1) with
// their fixed items as menu item models on the main window, and the instrument categories with their
// program entries.
#include <cstdint>

class MainWindowModel;

// Makes the fixed menus (channel and general) of a new main window model.
void AddMainMenus(MainWindowModel& form);
// The menu bar of the current main window model.
int32_t MainMenuBar();
// Loads entry `Entry` (1 to 7) of the program array of instrument category `Category` (0 to 15) and
// appends it to the category's submenu.
void CreateInstCatMenuEntry(int32_t Category, int32_t Entry);
