#include "core/MsgBox.h"

#include <cstdlib>

#include "core/Console.h"
#include "core/LangMessages.h"
#include "core/SignalShutdown.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "platform/qtview/MessageBoxView.h"

namespace {
struct MsgBoxServices {
  MsgBoxAnswerHook Hook;
  MsgBoxRequest Last;
  bool FontMade = false;
  int16_t FontCharset = -1;
};
MsgBoxServices& Services() {
  static MsgBoxServices services;
  return services;
}

// The answer of the hook, or of KORVIL_MSGBOX_ANSWER; -1 when boxes are answered by the user.
int32_t AutomaticAnswer(const MsgBoxRequest& request) {
  if (Services().Hook) return Services().Hook(request);
  const char* env = std::getenv("KORVIL_MSGBOX_ANSWER");
  if (env != nullptr && *env != '\0') return ParseLongClamped(env, 0, 3);
  return -1;
}

std::string IconMark(int32_t icon) {
  switch (icon) {
    case 16: return "[X]";
    case 32: return "(?)";
    case 48: return "[!]";
    case 64: return "(i)";
    default: return "";
  }
}

int32_t ConsoleMsgBox(const MsgBoxRequest& r) {
  ConsoleWriteErr("\a");
  ConsoleWriteErr("\r\n" + ConsoleCentre(IconMark(r.Icon), "-", 1));
  ConsoleWriteErr(ConsoleCentre("[" + r.Title + "]", " ", 1));
  ConsoleWriteErr(ConsoleWrap(r.Prompt, 1) + " ");
  if (r.ButtonCount < 2) return 0;
  std::string caption[3];
  for (int i = 0; i < 3; ++i) caption[i] = ReplaceAll(r.Captions[i], "&", "");
  std::string prompt = "\r\n" + caption[0] + " (1), " + caption[1] + " (2";
  if (r.ButtonCount == 3) prompt += "), " + caption[2] + " (3";
  prompt += ")? ";
  std::string allowed = r.ButtonCount == 3 ? "123" : "12";
  std::string key;
  int32_t answer = AutomaticAnswer(r);
  if (answer >= 0) {
    // Answered for the user: the prompt and the echo as if the key had been pressed.
    ConsoleWriteErr(prompt + " ");
    key = answer >= 1 && answer <= r.ButtonCount ? std::to_string(answer) : std::string();
    ConsoleWriteOut(key + "\r\n");
  } else {
    key = ConsoleChoice(prompt, allowed, true, true, true);
  }
  if (key == "1") return 6;
  if (key == "2") return 7;
  if (key == "3") return 2;
  return 0;
}

// The result a window box gives for its button `index` (1-based), with the style it was shown in.
int32_t WindowResultOfButton(int32_t style, int32_t index) {
  switch (style) {
    case 1: return index == 1 ? 1 : (index == 2 ? 2 : 0);
    case 3: return index == 1 ? 6 : (index == 2 ? 7 : (index == 3 ? 2 : 0));
    case 4: return index == 1 ? 6 : (index == 2 ? 7 : 0);
    default: return index == 1 ? 1 : 0;
  }
}

int32_t WindowMsgBox(const MsgBoxRequest& r) {
  MessageBoxViewRequest view;
  view.Prompt = r.Prompt;
  view.Title = r.Title;
  view.Icon = r.Icon;
  if (r.PlainButtons) {
    view.Style = r.Buttons;
  } else {
    // Two buttons are shown as Yes and No relabelled; their results are mapped back by the caller.
    view.Style = r.ButtonCount == 2 ? 4 : (r.ButtonCount == 3 ? 3 : 0);
    view.CaptionCount = r.ButtonCount;
    for (int i = 0; i < 3; ++i) view.Captions[i] = r.Captions[i];
  }
  int32_t answer = AutomaticAnswer(r);
  if (answer >= 0) return WindowResultOfButton(view.Style, answer);
  return ShowMessageBoxView(view);
}
}  // namespace

int32_t CustMsgBox(const std::string& Prompt, int32_t Icon, int32_t Buttons, const std::string& Title,
                   bool PlainButtons) {
  MsgBoxRequest r;
  r.Prompt = Prompt;
  r.Title = Title;
  r.Icon = Icon;
  r.Buttons = Buttons;
  r.PlainButtons = PlainButtons;
  static const char* const plain[4] = {"OK", "Cancel", "Yes", "No"};
  auto caption = [&](int which) { return PlainButtons ? std::string(plain[which]) : GetLangMessage(39 + which); };
  switch (Buttons) {
    case 0: r.ButtonCount = 1; r.Captions[0] = caption(0); break;
    case 1: r.ButtonCount = 2; r.Captions[0] = caption(0); r.Captions[1] = caption(1); break;
    case 3:
      r.ButtonCount = 3; r.Captions[0] = caption(2); r.Captions[1] = caption(3); r.Captions[2] = caption(1);
      break;
    case 4: r.ButtonCount = 2; r.Captions[0] = caption(2); r.Captions[1] = caption(3); break;
    default: r.ButtonCount = 0; break;
  }
  Services().Last = r;

  // Once a signal has asked the run to end, no box waits for a click (nor is a console box written): the
  // answer is that of a box closed at once (OK where it is the only button).
  if (SignalAskedTheEnd()) return r.ButtonCount == 1 ? 1 : 0;
  int32_t result = Hub().UsingConsole ? ConsoleMsgBox(r) : WindowMsgBox(r);
  if (Buttons == 0 || Buttons == 1) {
    if (result == 6) result = 1;
    if (result == 7) result = 2;
  }
  return result;
}

void CreateMsgBoxFont(int16_t charset) {
  // Qt draws every script with the application's font; the charset is only noted.
  Services().FontMade = true;
  if (charset >= 0) Services().FontCharset = charset;
}

void DeleteMsgBoxFont() { Services().FontMade = false; }

void SetMsgBoxAnswerHook(MsgBoxAnswerHook hook) { Services().Hook = std::move(hook); }

const MsgBoxRequest& LastMsgBoxRequest() { return Services().Last; }
