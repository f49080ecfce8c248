// Weak stand-ins for the calls of instruments.h until their owners land.
#include "hub/pending/instruments.h"

#include "core/PathHelpers.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

[[gnu::weak]] std::string GetLangPathBase(const std::string& LangName) {  // real one: configuration
  return GetProgramFolder() + "/lang/" + LangName + "/";
}

// real one: configuration (it also copies a missing file from the English folder)
[[gnu::weak]] bool GetLangInstName(const std::string& LangPath, const std::string& FileName,
                                   std::string& NameOut, int32_t& NameLenOut) {
  if (Hub().RunningInvisible) {
    NameOut.clear();
    NameLenOut = 0;
    return true;
  }
  std::string path = LangPath + "instName/" + FileName;
  if (!FileExists(path)) path = LangPath + "instname/" + FileName;
  if (!FileExists(path)) return false;
  NameOut = TextLeftChars(ReadTextFile(path), 64);
  NameLenOut = TextCharLen(NameOut);
  return true;
}

[[gnu::weak]] void SetUpInstMenuHandles() {}                          // real one: main window
[[gnu::weak]] void SetUpInstMenuItems() {}                            // real one: main window
[[gnu::weak]] void CreateInstCatMenuEntry(int32_t, int32_t) {}        // real one: main window
