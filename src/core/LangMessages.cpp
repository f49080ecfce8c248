#include "core/LangMessages.h"

#include <array>

#include "config/SettingsInterface.h"
#include "config/Translation.h"
#include "core/PathHelpers.h"
#include "core/TextUtils.h"

namespace {
constexpr int32_t kMessageCount = 102;

struct MessageCache {
  std::string Dir;  // ends with "/"; empty until a language sets it
  std::array<bool, kMessageCount> Loaded{};
  std::array<std::string, kMessageCount> Text;
};
MessageCache& Cache() {
  static MessageCache cache;
  return cache;
}

// Until a language is loaded, messages come from the English folder of the program.
std::string MessageDir() {
  MessageCache& c = Cache();
  if (c.Dir.empty()) return GetProgramFolder() + "/lang/English/message/";
  return c.Dir;
}
}  // namespace

int32_t GetLangMessageCount() { return kMessageCount; }

void SetLangMessageDir(const std::string& folder) {
  MessageCache& c = Cache();
  c.Dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  c.Loaded.fill(false);
  for (std::string& t : c.Text) t.clear();
}

std::string GetLangMessageDir() { return MessageDir(); }

void SetLangMessage(int32_t number, const std::string& text) {
  if (number < 0 || number >= kMessageCount) return;
  MessageCache& c = Cache();
  c.Text[static_cast<std::size_t>(number)] = text;
  c.Loaded[static_cast<std::size_t>(number)] = true;
}

std::string GetLangMessage(int32_t number) {
  if (number < 0 || number >= kMessageCount) return {};
  MessageCache& c = Cache();
  auto slot = static_cast<std::size_t>(number);
  if (!c.Loaded[slot]) {
    std::string file = MessageDir() + PadString(std::to_string(number), "0", 3, false) + ".txt";
    c.Text[slot] = ReadTextFile(ResolveCaseInsensitivePath(file));
    c.Loaded[slot] = true;
  }
  return c.Text[slot];
}

std::string FormatLangText(const std::string& Text, const std::string& ReplaceA, const std::string& ReplaceB,
                           bool OnlyUpToFirstBar, bool RemoveBars) {
  std::string text = Text;
  if (!ReplaceA.empty()) text = ReplaceAll(text, "%a", ReplaceA);
  if (!ReplaceB.empty()) text = ReplaceAll(text, "%b", ReplaceB);
  if (OnlyUpToFirstBar) {
    auto bar = text.find('|');
    if (bar != std::string::npos) text.resize(bar);
  }
  if (RemoveBars) text = ReplaceAll(text, "|", "");
  if (GetTranslatorMode())
    text = TransTextOnly(text);
  else
    text = ReplaceAll(text, "[*T]", "");
  return ReplaceAll(text, "\\n", "\r\n");
}
