// Percussion names by drum note in the language in use, and the display names of instrument files.
#include <filesystem>

#include "config/Languages.h"
#include "config/Translation.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {

struct BuiltInDrum {
  uint8_t Note;
  const char* Name;
};
// In the order their files are made and logged.
const BuiltInDrum kDrums[26] = {
    {49, "Crash 1"},     {57, "Crash 2"},    {38, "Snare 1"},     {40, "Snare 2"},    {42, "Hihat C"},
    {44, "Hihat P"},     {46, "Hihat O"},    {51, "Ride Cym 1"},  {59, "Ride Cym 2"}, {53, "Ride Bell 1"},
    {39, "Clap"},        {35, "Kick 1"},     {36, "Kick 2"},      {80, "Tri C"},      {81, "Tri O"},
    {82, "Shaker"},      {69, "Cabasa"},     {70, "Maracas"},     {50, "Tom High"},   {48, "Tom Mid-H"},
    {47, "Tom Mid-L"},   {45, "Tom Low"},    {43, "Tom Floor-H"}, {41, "Tom Floor-L"}, {67, "Agogo High"},
    {68, "Agogo Low"}};

std::string Num3(int32_t n) { return PadNum3(static_cast<uint8_t>(n)); }

}  // namespace

void SetPercNameAllUnsupported() {
  const std::string unsupported = GetLangMessage(43);
  for (std::string& name : Hub().PercNames) name = unsupported;
}

void SetPercNameDirect(uint8_t CurMIDINote, const std::string& NewName) { Hub().PercNames[CurMIDINote & 127] = NewName; }

std::string GetPercName(uint8_t CurMIDINote) { return Hub().PercNames[CurMIDINote & 127]; }

std::string PercNames(int32_t Note) { return Hub().PercNames[static_cast<size_t>(Note & 127)]; }

void SetPercName(uint8_t CurMIDINote, const std::string& LangPathPercName, const std::string& DefaultName) {
  std::string name;
  ReadOrExportLangFile(LangPathPercName + Num3(CurMIDINote) + ".txt", DefaultName, name, true);
  SetPercNameDirect(CurMIDINote, name);
}

void SetUpPercNames(const std::string& LangName, const std::string& FallbackLangName) {
  const std::string own = LangFilePath(GetLangPathBase(LangName) + "percname") + "/";
  const std::string fallback = LangFilePath(GetLangPathBase(FallbackLangName) + "percname") + "/";
  SetPercNameAllUnsupported();
  for (const BuiltInDrum& d : kDrums) SetPercName(d.Note, own, d.Name);
  const std::string unsupported = GetLangMessage(43);
  for (int32_t note = 0; note < 128; ++note) {
    const std::string file = LangFilePath(fallback + Num3(note) + ".txt");
    if (!FileExists(file) || Hub().PercNames[static_cast<size_t>(note)] != unsupported) continue;
    const std::string text = ReplaceAll(ReadTextFile(file), CRLF, "\\n");
    SetPercNameDirect(static_cast<uint8_t>(note), ReadOrWriteLangFile(own + Num3(note) + ".txt", text, true));
  }
}

bool GetLangInstName(const std::string& LangPathBase, const std::string& InstFileName, std::string& Name,
                     int32_t& NameLen) {
  if (Hub().RunningInvisible) {
    Name.clear();
    NameLen = 0;
    return true;
  }
  if (!IsPlainName(InstFileName)) return false;  // names resolve inside their own folder only
  const std::string file = LangFilePath(LangPathBase + "instname/" + InstFileName);
  std::string source = file;
  if (!FileExists(file)) {
    const std::string english = LangFilePath(GetLangPathBase("English") + "instname/" + InstFileName);
    if (!FileExists(english)) {
      LogText("WARNING: No default lang instname " + InstFileName);
      return false;
    }
    LogText("Copying non-existent lang instname " + InstFileName + " from English...");
    // a failed copy still names the instrument, from the English file
    source = AttemptFileCopy(english, file) == 0 ? file : english;
  }
  Name = TextLeftChars(ReadTextFile(source), 64);
  NameLen = TextCharLen(Name);
  return true;
}
