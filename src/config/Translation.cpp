#include "config/Translation.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cmath>
#include <map>

#include "config/SettingsForm.h"
#include "core/ChildProcess.h"
#include "core/CommandLine.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "platform/files/PlainFile.h"

namespace {

const char* const kHintEnd = "Press one of the above key combinations to edit the TXT file.";

bool IsKind(const ctl::Control& c, std::initializer_list<ctl::Kind> kinds) {
  for (ctl::Kind k : kinds)
    if (c.GetKind() == k) return true;
  return false;
}

// The built-in (English) entries of each translated list, kept from the first translation on: a
// language file with fewer lines leaves the rest in English.
std::vector<std::string>& BuiltInList(const ctl::ComboBox& combo) {
  static std::map<std::string, std::vector<std::string>> lists;
  const ctl::Form* form = combo.Parent();
  auto& list = lists[(form != nullptr ? form->Name() : std::string()) + "." + combo.Name()];
  if (list.empty()) list = combo.Items();
  return list;
}

}  // namespace

std::string LangFilePath(const std::string& path) {
  std::string r = ResolveCaseInsensitivePath(path);
  if (r != path || FileExists(path) || DirExists(path)) return r;
  // a missing file: still find its folder regardless of case
  const std::string folder = ResolveCaseInsensitivePath(GetFolderFromPath(path));
  return folder + "/" + GetFileNameFromPath(path);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  // A pipe or device in the file's place is a file that cannot be written: never waited on, left as it is.
  int error = 0;
  const files::Open written = files::WritePlainFile(path, text, 0666, &error);
  if (written == files::Open::Done) return true;
  LogText("WARNING: Could not write language file: " + path + " - " + files::OpenFailureText(written, error));
  return false;
}

void ReadOrExportLangFile(const std::string& file, const std::string& defaultText, std::string& out,
                          bool ReadvbCrLfAsN) {
  const std::string path = LangFilePath(file);
  if (FileExists(path)) {
    out = ReadTextFile(path);
    if (ReadvbCrLfAsN) out = ReplaceAll(out, CRLF, "\\n");
    return;
  }
  LogText("Exporting property to non-existent file: \"" + GetFileNameFromPath(path) + "\"...");
  WriteTextFile(path, ReplaceAll(defaultText, "\\n", CRLF));
  out = defaultText;
}

std::string ReadOrWriteLangFile(const std::string& UsingFileName, const std::string& LinkedText, bool ReadvbCrLfAsN) {
  std::string out;
  ReadOrExportLangFile(UsingFileName, LinkedText, out, ReadvbCrLfAsN);
  return out;
}

bool ControlHasCaption(const ctl::Control& c) {
  return IsKind(c, {ctl::Kind::Label, ctl::Kind::OptionButton, ctl::Kind::CheckBox, ctl::Kind::Frame,
                    ctl::Kind::CommandButton});
}
bool ControlHasToolTip(const ctl::Control& c) {
  return ControlHasCaption(c) ||
         IsKind(c, {ctl::Kind::Slider, ctl::Kind::PictureBox, ctl::Kind::ComboBox, ctl::Kind::TextBox});
}
bool ControlHasFont(const ctl::Control& c) {
  return ControlHasCaption(c) ||
         IsKind(c, {ctl::Kind::ComboBox, ctl::Kind::PictureBox, ctl::Kind::TextBox, ctl::Kind::TabStrip});
}
bool ControlHasForeColour(const ctl::Control& c) { return c.GetKind() != ctl::Kind::Slider; }
bool ControlHasGoodName(const ctl::Control& UsingControl) {
  const std::string& n = UsingControl.Name();
  return !(n.rfind("Label", 0) == 0) && !(n.size() >= 6 && n.compare(n.size() - 6, 6, "NoLang") == 0);
}

std::string TransTextOnly(const std::string& UsingText) {
  for (const char* marker : {"[*F]", "[*f]"}) {
    const auto at = UsingText.find(marker);
    if (at != std::string::npos) return UsingText.substr(at + 4);
  }
  return {};
}

std::string TransTextRemove(const std::string& UsingText) {
  const auto at = UsingText.find("[*F]");
  return at == std::string::npos ? UsingText : UsingText.substr(0, at);
}

void RestoreToolTipFromTag(ctl::Control& control) {
  const std::string& tag = control.Tag();
  if (tag.size() < 4) return;
  if (tag.rfind("[*f]", 0) == 0) return;  // read from its file again
  const std::string t = TransTextRemove(tag);
  if (t.rfind("[*T]", 0) == 0) {
    control.SetToolTipText(t.substr(4));
    control.SetTag("");
  } else {
    control.SetTag(t);
  }
}

void SetControlFont(ctl::Control& control, int16_t charset) {
  control.SetFontName("MS Sans Serif");
  control.SetFontCharset(charset);
}

void CopyFormFont(ctl::Control& control, const ctl::Form& window) {
  const ctl::Control* model = window.Find("LabelGetWidth");
  if (model == nullptr) return;
  control.SetFontName(model->FontName());
  control.SetFontCharset(model->FontCharset());
  control.SetFontSize(model->FontSize());
}

std::vector<std::string> ParseListText(const std::string& listText) {
  std::vector<std::string> entries;
  size_t pos = 0;
  while (pos < listText.size() && listText[pos] == '|') {
    const size_t next = listText.find('|', pos + 1);
    entries.push_back(listText.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
    if (next == std::string::npos) break;
    pos = next;
  }
  // a text ending in "|" holds one more, empty, entry
  if (!listText.empty() && listText.back() == '|' && pos == listText.size() - 1) entries.push_back("");
  return entries;
}

std::string TabCaptionsText(const ctl::TabStrip& tabs) {
  std::string t;
  for (int i = 0; i < tabs.TabCount(); ++i) t += "|" + tabs.TabCaption(i);
  return t;
}
std::string TabNamesText(const ctl::TabStrip& tabs) {
  std::string t;
  for (int i = 0; i < tabs.TabCount(); ++i) t += "|" + tabs.Name();
  return t;
}
void SetTabCaptions(ctl::TabStrip& tabs, const std::string& listText) {
  const std::vector<std::string> entries = ParseListText(listText);
  for (int i = 0; i < tabs.TabCount() && i < static_cast<int>(entries.size()); ++i)
    tabs.SetTabCaption(i, entries[static_cast<size_t>(i)]);
}

std::string ComboListText(const ctl::ComboBox& combo) {
  std::string t;
  for (const std::string& e : combo.Items()) t += "|" + e;
  return t;
}
std::string ComboNamesText(const ctl::ComboBox& combo) {
  std::string t;
  for (int i = 0; i < combo.ListCount(); ++i) t += "|" + combo.Name();
  return t;
}

void SetComboList(ctl::ComboBox& combo, const std::string& listText) {
  const std::vector<std::string>& builtIn = BuiltInList(combo);
  const std::vector<std::string> entries = ParseListText(listText);
  const int selected = combo.ListIndex();
  // the entries keep their meaning by index (the settings file stores the reset type's index): the list
  // keeps its built-in length whatever the language file holds
  std::vector<std::string> items = builtIn;
  for (size_t i = 0; i < items.size() && i < entries.size(); ++i) items[i] = entries[i];
  // the list is rebuilt without raising Click: the selection stays what it was
  auto click = combo.Click;
  combo.Click = nullptr;
  combo.Clear();
  for (const std::string& e : items) combo.AddItem(e);
  combo.SetListIndex(selected < combo.ListCount() ? selected : -1);
  combo.Click = click;
}

int32_t GetControlTextWidthForCheckBox(ctl::Form& window, const std::string& UsingText) {
  // the box and its gap take 300 twips, 20 pixels
  constexpr int32_t kBoxWidth = 20;
  ctl::Control* label = window.Find("LabelGetWidth");
  if (label == nullptr) return kBoxWidth;
  label->SetCaption(UsingText);
  // "&" marks the access key and takes no room; "&&" shows one "&"
  std::string shown;
  for (size_t i = 0; i < UsingText.size(); ++i) {
    if (UsingText[i] == '&' && i + 1 < UsingText.size()) ++i;
    shown += UsingText[i];
  }
  int32_t width = 0;
  if (qGuiApp != nullptr) {
    QFont font(QString::fromStdString(label->FontName()));
    font.setPointSizeF(label->FontSize() > 0 ? label->FontSize() : 8.25);
    font.setBold(label->FontBold());
    width = QFontMetrics(font).horizontalAdvance(QString::fromStdString(shown));
  } else {
    width = static_cast<int32_t>(std::lround(TextCharLen(shown) * 6.0));  // no fonts without a display
  }
  label->SetWidth(width);
  return label->Width() + kBoxWidth;
}

void TranslateControl(const std::string& LangPathBase, ctl::Control& control, ctl::Form& window) {
  if (ControlHasFont(control)) CopyFormFont(control, window);
  if (!ControlHasGoodName(control)) return;
  const bool translator = Hub().TranslatorMode;
  const bool isSettings = window.Name() == "SettingsForm";
  const std::string key = isSettings ? std::string("[Ctrl+A]") : std::string(20, ' ');
  const std::string tipKey = isSettings ? std::string("[Ctrl+B]") : std::string(20, ' ');
  const std::string& name = control.Name();
  RestoreToolTipFromTag(control);

  if (!control.Tag().empty()) {
    if (control.Tag() != "%a") {
      if (control.Tag().rfind("[*f]", 0) == 0) {
        // the previous translator-mode load replaced the Tag: read the file again
        control.SetTag(ReadTextFile(LangFilePath(LangPathBase + "caption/" + name + ".txt")));
      } else {
        control.SetTag(ReadOrWriteLangFile(LangPathBase + "caption/" + name + ".txt", control.Tag(), false));
      }
      if (translator) {
        if (ControlHasCaption(control)) control.SetCaption(name);
        control.SetTag("[*f]Caption:  caption/" + name + ".txt  " + key + CRLF + CRLF + kHintEnd);
      }
    }
    return;
  }

  std::string hints;
  if (ControlHasToolTip(control)) {
    if (!control.ToolTipText().empty()) {
      const std::string tip = control.ToolTipText();
      control.SetTag("[*T]" + tip);
      control.SetToolTipText("");
      const std::string text = ReadOrWriteLangFile(LangPathBase + "tooltip/" + name + ".txt", tip, true);
      control.SetTag("[*T]" + text);
      if (translator) hints = "Tooltip:  tooltip/" + name + ".txt  " + tipKey;
    }
    if (ControlHasCaption(control) && !control.Caption().empty()) {
      std::string text = ReadOrWriteLangFile(LangPathBase + "caption/" + name + ".txt", control.Caption(), false);
      if (translator) {
        text = name;
        hints += std::string(CRLF) + "Caption:  caption/" + name + ".txt  " + key;
      }
      if (text != control.Caption()) control.SetCaption(text);
      if (control.GetKind() == ctl::Kind::CheckBox && control.Style() == 0)
        control.SetWidth(GetControlTextWidthForCheckBox(window, text));  // fits its new text
    } else if (control.GetKind() == ctl::Kind::ComboBox && name.size() >= 5 &&
               name.compare(name.size() - 5, 5, "Trans") == 0) {
      auto& combo = static_cast<ctl::ComboBox&>(control);
      BuiltInList(combo);  // keep the built-in entries before the first change
      std::string text;
      ReadOrExportLangFile(LangPathBase + "list/" + name + ".txt", ComboListText(combo), text, true);
      if (translator) {
        hints += std::string(CRLF) + "List:  list/" + name + ".txt  " + key;
        SetComboList(combo, ComboNamesText(combo));
      } else if (text != ComboListText(combo)) {
        SetComboList(combo, text);
      }
    }
  }

  if (translator && !hints.empty()) {
    if (isSettings) {
      control.SetTag(control.Tag() + "[*F]" + hints + CRLF + CRLF + kHintEnd);
    } else {
      control.SetToolTipText(hints);
    }
    // blue text; a slider has no text colour, so it turns light blue instead
    if (ControlHasForeColour(control))
      control.SetForeColor(0xFF0000);
    else
      control.SetBackColor(0xFF8080);
  }
}

void TranslateFormControls(const std::string& LangPathBase, int16_t charset, ctl::Form& window) {
  if (ctl::Control* model = window.Find("LabelGetWidth")) SetControlFont(*model, charset);
  for (ctl::Control* c : window.Controls()) TranslateControl(LangPathBase, *c, window);
}

void TranslateFormCaption(const std::string& LangPathBase, ctl::Form& window) {
  std::string text = ReadOrWriteLangFile(LangPathBase + "caption/" + window.Name() + ".txt", window.Caption(), true);
  if (Hub().TranslatorMode) text = "caption/" + window.Name() + ".txt";
  if (text != window.Caption()) window.SetCaption(text);
}

void TranslateTabStrip(const std::string& LangPathBase, ctl::TabStrip& tabs, ctl::Form&) {
  std::string text;
  ReadOrExportLangFile(LangPathBase + "list/" + tabs.Name() + ".txt", TabCaptionsText(tabs), text, true);
  if (Hub().TranslatorMode)
    SetTabCaptions(tabs, TabNamesText(tabs));
  else if (text != TabCaptionsText(tabs))
    SetTabCaptions(tabs, text);
}

void SetCaptionFromTag(ctl::Control& control, const std::string& ReplaceA, const std::string& ReplaceB,
                       bool OnlyUpToFirstBar) {
  control.SetCaption(FormatLangText(control.Tag(), ReplaceA, ReplaceB, OnlyUpToFirstBar, true));
}

void SettingsForm_KeyDown(int KeyCode, int Shift) {
  MainForm& H = Hub();
  if (!H.TranslatorMode || Shift != 2) return;
  const ctl::Form* form = SettingsFormModel();
  const ctl::Control* info = form != nullptr ? form->Find("lblInfo") : nullptr;
  if (info == nullptr || info->Caption().size() <= 11) return;
  const std::string text = info->Caption();
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t end = text.find(CRLF, pos);
    const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() + 1 : end + 2;
    const size_t key = line.find("[Ctrl+");
    if (key == std::string::npos || key + 6 >= line.size() || line[key + 6] != static_cast<char>(KeyCode)) continue;
    // the second word names the file; the info text can come from a language file, so only a file of
    // the language's own text folders is opened
    const std::string word = GetWord(line, 2);
    const size_t slash = word.find('/');
    if (slash == std::string::npos) continue;
    const std::string folder = word.substr(0, slash), file = word.substr(slash + 1);
    if ((folder != "caption" && folder != "tooltip" && folder != "list") || file.find('/') != std::string::npos ||
        file == ".." || file == "." || !EndsWith(file, ".txt"))
      continue;
    ShellOpen(GetProgramFolder() + "/lang/" + H.LangNameCur + "/" + word);
  }
}
