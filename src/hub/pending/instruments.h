#pragma once
// Calls of the instrument loader into areas that come later (languages, instrument menus). Each has
// a weak default in instruments.cpp that the real one replaces.
#include <cstdint>
#include <string>

// ---- languages ----
// The program folder & "/lang/" & name & "/".
std::string GetLangPathBase(const std::string& LangName);
// The display name of an instrument file (file base & ".txt") from the language's "instName" folder.
// False (name left as it was) when there is none.
bool GetLangInstName(const std::string& LangPath, const std::string& FileName, std::string& NameOut,
                     int32_t& NameLenOut);

// ---- main window: instrument menus ----
void SetUpInstMenuHandles();
void SetUpInstMenuItems();
// Creates entry `Entry` (1 to 7) of the instrument category submenu `Category` (0 to 15).
void CreateInstCatMenuEntry(int32_t Category, int32_t Entry);
