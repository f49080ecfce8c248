#pragma once
// Language folders: the load of a language (English first as the base), the files made when missing,
// the menus, the language list of the configuration window, percussion and instrument names.
#include <cstdint>
#include <string>

namespace ctl {
class Control;
class Form;
class MenuItem;
}  // namespace ctl

// The only entry point for loading a language; a folder that does not exist is refused with a warning.
void LoadLangStart(const std::string& LangNameNew, bool DoLoadMIDIInstruments);
// The program folder & "/lang/" & name & "/" (the folder found regardless of letter case).
std::string GetLangPathBase(const std::string& LangName);
// A language, skin or instrument name from outside: one plain path component.
bool IsPlainName(const std::string& name);
void LoadLang(const std::string& LangName);
void MakeLangSubfolder(const std::string& path);
void CopyMissingLangMessages(const std::string& LangPathBase);
// 0 on success, else the error number (logged).
int32_t AttemptFileCopy(const std::string& source, const std::string& target);
void TranslateMenus(const std::string& LangName);
void TranslateMenu(const std::string& MenuFolder, ctl::MenuItem& item);
void TranslateMenuCaption(const std::string& file, ctl::MenuItem& item);
void TranslateInstCatMenus(const std::string& LangName);
void SetControlTexts(ctl::Control& control, const ctl::Form& window, const std::string& Caption,
                     const std::string& ToolTip);
void RefreshChanInstNames();
void AddLangToList(const std::string& folder);
std::string cbGUILangFolderGet(int16_t UsingIndex);
void LoadLangAfter();

// ---- percussion and instrument names ----
void SetUpPercNames(const std::string& LangName, const std::string& FallbackLangName);
void SetPercName(uint8_t CurMIDINote, const std::string& LangPathPercName, const std::string& DefaultName);
void SetPercNameDirect(uint8_t CurMIDINote, const std::string& NewName);
std::string GetPercName(uint8_t CurMIDINote);
void SetPercNameAllUnsupported();
// The drum name of a note in the current language (the engine's message texts).
std::string PercNames(int32_t Note);
bool GetLangInstName(const std::string& LangPathBase, const std::string& InstFileName, std::string& Name,
                     int32_t& NameLen);
