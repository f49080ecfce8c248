#include "config/Languages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "config/HoverHelp.h"
#include "config/MIDIInTab.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/Translation.h"
#include "core/DebugLog.h"
#include "core/InstCategories.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/SongLoader.h"
#include "hub/MainForm.h"
#include "platform/files/PlainFile.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"

namespace fs = std::filesystem;

namespace {

const char* const kSubfolders[8] = {"caption", "tooltip", "list", "message", "instName", "percName", "instcat", "menu"};

// The menus of the main window, their built-in captions and the twins that take the same caption.
struct MenuRow {
  const char* Name;
  const char* Caption;
  const char* Twins[2];
};
const MenuRow kMenus[18] = {
    {"mnuGUIMIDIChanEnabled", "MIDI channel unmuted (&new notes can start)", {}},
    {"mnuGUIMOVol", "Override &volume", {"mnuGUIGenMOVol"}},
    {"mnuGUIMOExpression", "Override &expression", {"mnuGUIGenMOExpression"}},
    {"mnuGUIMOOther", "Override &other controls...", {"mnuGUIGenMOOther"}},
    {"mnuGUIGenInst", "Override &instrument", {"mnuGUIGenMOInst"}},
    {"mnuGUIMOInst", "Loc&k instrument", {}},
    {"mnuGUIIsPerc", "Percussion mode", {}},
    {"mnuGUIMIDIChanArd", "&Arduino", {"mnuGUIGenArd"}},
    {"mnuGUIMIDIChanArdStep0", "Stepper motor #0", {}},
    {"mnuGUIMIDIChanArdStep1", "Stepper motor #1", {}},
    {"mnuGUIMIDIChanArdDC0", "DC motor #0", {}},
    {"mnuGUIMIDIChanArdDC1", "DC motor #1", {}},
    {"mnuGUIGenMOVolEnable", "&Enable for all channels", {"mnuGUIGenMOExpressionEnable", "mnuGUIGenMOInstEnable"}},
    {"mnuGUIGenMOVolDisable", "&Disable for all channels", {"mnuGUIGenMOExpressionDisable", "mnuGUIGenMOInstDisable"}},
    {"mnuGUIGenArdStepAuto", "Play all MIDI channels on stepper motors (auto)", {}},
    {"mnuGUIGenArdDCAuto", "Play all MIDI channels on DC motors (auto)", {}},
    {"mnuGUIGenWriteWAV", "Convert this MIDI file to &WAV...", {}},
    {"mnuGUIGenWriteOGG", "Convert this MIDI file to O&GG...", {}},
};

ctl::MenuItem* FindMenuItem(const char* name) {
  return MainWindow().FindAs<ctl::MenuItem>(name);
}

std::string Num3(int32_t n) { return PadNum3(static_cast<uint8_t>(n)); }

// A whole number as written in langinfo.txt; false for anything else.
bool WholeNumberText(const std::string& text, int32_t& value) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size() || text.size() - i > 9) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  value = std::stoi(text);
  return true;
}

std::string TrimBlanks(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string text = ReadTextFile(path);
  size_t pos = 0;
  while (pos <= text.size() && !text.empty()) {
    const size_t end = text.find(CRLF, pos);
    lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end + 2;
  }
  return lines;
}

void MainWindowTexts() {
  MainWindowModel& m = MainWindow();
  struct Row {
    const char* Name;
    int32_t Caption, Tip;
  };
  for (const Row& r : {Row{"cmdRewind", -1, 47}, Row{"cmdPlay", -1, 48}, Row{"cmdStop", -1, 49},
                       Row{"chkLoop", 50, 55}, Row{"cmdBrowse", 53, 54}}) {
    if (ctl::Control* c = m.Find(r.Name))
      SetControlTexts(*c, m, r.Caption >= 0 ? GetLangMessage(r.Caption) : "", GetLangMessage(r.Tip));
  }
  if (ctl::Control* c = m.Find("lblSettings")) c->SetCaption(GetLangMessage(51));
  if (ctl::Control* c = m.Find("cmdSettings")) c->SetToolTipText(GetLangMessage(52));
}

}  // namespace

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string GetLangPathBase(const std::string& LangName) {
  const std::string path = GetProgramFolder() + "/lang/" + LangName;
  return (IsPlainName(LangName) ? ResolveCaseInsensitivePath(path) : path) + "/";
}

void MakeLangSubfolder(const std::string& path) {
  std::string folder = path;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (DirExists(LangFilePath(folder))) return;
  std::error_code ec;
  if (!fs::create_directory(folder, ec) && ec)
    LogText("WARNING: Could not create language folder " + folder + " (" + ec.message() + ")");
}

int32_t AttemptFileCopy(const std::string& source, const std::string& target) {
  // Ordinary files only, at both ends: a pipe or device there fails the copy (error 22) and is left alone.
  std::string bytes;
  int error = 0;
  files::Open step = files::ReadPlainFile(source, bytes, &error);
  if (step == files::Open::Done) {
    struct stat st {};
    const mode_t mode = ::stat(source.c_str(), &st) == 0 ? st.st_mode & 0777 : 0666;  // as the source's
    step = files::WritePlainFile(target, bytes, mode, &error);
  }
  if (step == files::Open::Done) return 0;
  const int32_t number = error != 0 ? error : 1;
  LogText("WARNING: AttemptFileCopy failed with error " + std::to_string(number));
  return number;
}

void CopyMissingLangMessages(const std::string& LangPathBase) {
  MainForm& H = Hub();
  // a new language has no message folder yet: make it first, so the copies are not lost
  MakeLangSubfolder(LangPathBase + "message");
  const std::string folder = LangFilePath(LangPathBase + "message") + "/";
  SetLangMessageDir(folder);
  const std::string english = LangFilePath(GetLangPathBase("English") + "message") + "/";
  for (int32_t n = 0; n < GetLangMessageCount(); ++n) {
    const std::string file = Num3(n) + ".txt";
    if (FileExists(LangFilePath(folder + file))) continue;
    LogText("Copying non-existent message " + file + " from English...");
    const std::string source = LangFilePath(english + file);
    AttemptFileCopy(source, folder + file);
    SetLangMessage(n, ReadTextFile(source));
  }
  H.LangMsg59ByteLen = GetTextByteLen(GetLangMessage(59));
  for (int32_t n : {43, 59, 60, 61, 62}) GetLangMessage(n);
}

void LoadLang(const std::string& LangName) {
  MainForm& H = Hub();
  const std::string base = GetLangPathBase(LangName);
  int32_t revision = kProgramRevision, charset = 0;
  const std::string info = LangFilePath(base + "langinfo.txt");
  if (FileExists(info)) {
    for (std::string line : FileLines(info)) {
      line = TrimBlanks(ReplaceAll(line, "\t", " "));
      const std::string key = GetSettingName(line);
      const std::string value = GetSettingValue(line);
      int32_t v = 0;
      if (key == "revision" || key == "charset") {
        if (!WholeNumberText(value, v)) {
          LogText("WARNING: langinfo.txt of " + LangName + ": " + key + " is not a whole number - ignored.");
          continue;
        }
        (key == "revision" ? revision : charset) = v;
      }
    }
  } else {
    LogText("Creating non-existent file: \"langinfo.txt\"...");
    WriteTextFile(info, std::string("Name My New Language") + CRLF + "Revision " + std::to_string(kProgramRevision) +
                            CRLF + "Charset -1" + CRLF);
  }
  CopyMissingLangMessages(base);
  if (revision != kProgramRevision && !H.ProgramIsStarting)
    CustMsgBox(FormatLangText(GetLangMessage(31), std::to_string(revision), std::to_string(kProgramRevision), false,
                              true),
               64, 0, GetLangMessage(32));
  if (charset == -1) charset = 0;  // the system's own character set
  H.LangCharsetCur = static_cast<int16_t>(charset);
  for (const char* sub : kSubfolders) MakeLangSubfolder(base + sub);
  if (H.RunningInvisible) return;
  SettingsForm& f = SF();
  TranslateFormControls(base, H.LangCharsetCur, f);
  TranslateFormCaption(base, f);
  TranslateTabStrip(base, f.Tabs(), f);
  if (ctl::Form* mm = DebugMIDIMessagesFormModel()) TranslateFormControls(base, H.LangCharsetCur, *mm);
  TranslateMenus(LangName);
  TranslateInstCatMenus(LangName);
  SetInstMenuOwnerDraw();
  f.Cbo("cbGUILang").SetFontCharset(0);
  LoadLangAfter();
}

void LoadLangStart(const std::string& LangNameNew, bool DoLoadMIDIInstruments) {
  MainForm& H = Hub();
  if (!IsPlainName(LangNameNew) || !DirExists(GetLangPathBase(LangNameNew))) {
    LogText("WARNING: Aborting loading non-existent language: " + LangNameNew);
    return;
  }
  SetInfoText("Loading language: " + LangNameNew, true, true, false, true);
  SettingsForm& f = SF();
  f.SetEnabled(false);
  if (LangNameNew != "English" && (H.LangNameCur != "English" || H.TranslatorMode)) {
    LogText(" (via English)...", true);
    const bool translator = H.TranslatorMode;
    H.TranslatorMode = false;
    LoadLang("English");
    H.TranslatorMode = translator;
    LogText("(Now loading chosen language: " + LangNameNew + "...)");
  }
  LoadLang(LangNameNew);
  if (!H.RunningInvisible) {
    if (ctl::Control* width = MainWindow().Find("LabelGetWidth")) SetControlFont(*width, H.LangCharsetCur);
    MainWindowTexts();
    f.Lbl("LabelMIDICCModDepthST").SetCaption(f.Lbl("lblMIDICCBendSensitivityST").Caption());
    for (const char* shape : {"HalfSine", "Sine", "Square", "TriUp", "TriDown", "Sawtooth"}) {
      const ctl::OptionButton& one = f.Opt(std::string("optMWS1") + shape);
      ctl::OptionButton& two = f.Opt(std::string("optMWS2") + shape + "NoLang");
      two.SetCaption(one.Caption());
      two.SetTag(one.Tag());
    }
    const ctl::ComboBox& debug = f.Cbo("cbGUIDebugTrans");
    SetDebugFormCaptions(FormatLangText(GetLangMessage(63), debug.List(1), "", false, true),
                         FormatLangText(GetLangMessage(63), debug.List(2), "", false, true));
    DrawSDIMMStatics();
    if (H.EventCount == 0) SetMainCaptionNoFile();
    f.Chk("cmdTranslatorModeNoLang").SetFontBold(true);
    ctl::ComboBox& drivers = f.Cbo("cbSoundDriver");
    if (drivers.ListCount() > 0) drivers.SetList(drivers.ListCount() - 1, GetLangMessage(95));
  }
  if (!H.UsingConsole) {
    CreateMenuFont(H.LangCharsetCur);
    CreateMsgBoxFont(H.LangCharsetCur);
  }
  H.LangNameCur = LangNameNew;
  if (DoLoadMIDIInstruments) {
    SetUpPercNames(LangNameNew, "English");
    LoadMIDIInstruments();
  }
  if (!H.ProgramIsStarting) RefreshChanInstNames();
  f.SetEnabled(true);
  SetInfoText("", false, false, false, false);
}

void TranslateMenuCaption(const std::string& file, ctl::MenuItem& item) {
  const std::string builtIn = item.Caption();
  if (builtIn.empty() && !FileExists(LangFilePath(file))) {
    // an empty caption is never exported: the file would leave the item without a caption in every
    // language made from this one
    LogText("WARNING: Menu item " + item.Name() + " has no caption to export.");
    return;
  }
  std::string text;
  ReadOrExportLangFile(file, builtIn, text, true);
  item.SetCaption(text.empty() ? builtIn : text);  // an empty file gives no caption: the item keeps its own
}

void TranslateMenu(const std::string& MenuFolder, ctl::MenuItem& item) {
  if (item.Tag().empty())
    item.SetTag(item.Caption());
  else
    item.SetCaption(item.Tag());
  TranslateMenuCaption(MenuFolder + item.Name() + ".txt", item);
}

void TranslateMenus(const std::string& LangName) {
  const std::string folder = GetLangPathBase(LangName) + "menu/";
  for (const MenuRow& r : kMenus) {
    ctl::MenuItem* item = FindMenuItem(r.Name);
    if (item == nullptr) {
      // the menus are not built (a console run): the file is still made from the built-in caption
      std::string unused;
      ReadOrExportLangFile(folder + r.Name + ".txt", r.Caption, unused, true);
      continue;
    }
    // an item built without its caption takes the built-in one, before it is kept in the Tag
    if (item->Caption().empty() && item->Tag().empty()) item->SetCaption(r.Caption);
    TranslateMenu(folder, *item);
    for (const char* twin : r.Twins)
      if (twin != nullptr)
        if (ctl::MenuItem* t = FindMenuItem(twin)) t->SetCaption(item->Caption());
  }
}

void TranslateInstCatMenus(const std::string& LangName) {
  const std::string folder = GetLangPathBase(LangName) + "instcat/";
  for (int32_t i = 0; i < 16; ++i) {
    const std::string file = folder + Num3(i) + ".txt";
    if (auto* item = MainWindow().FindAs<ctl::MenuItem>("mnuGUIGenInstCat", i)) {
      TranslateMenuCaption(file, *item);
    } else {
      std::string unused;
      ReadOrExportLangFile(file, InstCategoryCaptions[static_cast<size_t>(i)], unused, true);
    }
  }
}

void SetControlTexts(ctl::Control& control, const ctl::Form& window, const std::string& Caption,
                     const std::string& ToolTip) {
  CopyFormFont(control, window);
  if (!Caption.empty()) control.SetCaption(Caption);
  if (!ToolTip.empty()) control.SetToolTipText(ToolTip);
}

void RefreshChanInstNames() {
  MainForm& H = Hub();
  if (H.RunningInvisible) return;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    MIDIChanState& c = H.MIDIChan[ch];
    const MIDIInstrument inst = GetInstForBank(c.ProgNum, c.BankMSB, c.BankLSB);
    c.Inst.Name = inst.Name;
    c.Inst.NameLen = inst.NameLen;
    H.MIDIChanInstRedraw[ch] = true;
  }
  RestoreGUIAll();
  MarkAllChanChanged(true);
  const bool doEvents = H.UsingDoEventsInDI;
  H.UsingDoEventsInDI = false;
  DrawGUI();
  H.UsingDoEventsInDI = doEvents;
}

void AddLangToList(const std::string& folder) {
  SettingsForm& f = SF();
  std::string display = "[" + folder + "]";
  const std::string info = LangFilePath(GetLangPathBase(folder) + "langinfo.txt");
  if (FileExists(info)) {
    for (const std::string& raw : FileLines(info)) {
      const std::string line = TrimBlanks(raw);
      if (GetSettingName(line) == "name") display = GetSettingValue(line);
    }
  }
  f.Cbo("cbGUILang").AddItem(display);
  f.LangFolders.resize(static_cast<size_t>(f.Cbo("cbGUILang").ListCount()));
  f.LangFolders.back() = folder;
}

std::string cbGUILangFolderGet(int16_t UsingIndex) {
  const SettingsForm& f = SF();
  if (UsingIndex < 0 || static_cast<size_t>(UsingIndex) >= f.LangFolders.size()) return {};
  return f.LangFolders[static_cast<size_t>(UsingIndex)];
}

void LoadLangAfter() {
  SettingsForm& f = SF();
  SetInfoFromTag(f.Lbl("lblInfo"), "", "", false);
  sldMIDIInVelCurve_Scroll();
}
