#pragma once
// Calls of the instrument loader into the main window's instrument menus, which come later. Each has
// a weak default in instruments.cpp that the real one replaces.
#include <cstdint>

// ---- main window: instrument menus ----
void SetUpInstMenuHandles();
void SetUpInstMenuItems();
// Creates entry `Entry` (1 to 7) of the instrument category submenu `Category` (0 to 15).
void CreateInstCatMenuEntry(int32_t Category, int32_t Entry);
