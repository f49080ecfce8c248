#pragma once
// The program's message box: the system box with translated buttons in a window, a framed text on
// standard error with a numbered-key answer in console mode.
#include <cstdint>
#include <functional>
#include <string>

// Icons 0, 16 (stop), 32 (question), 48 (exclamation), 64 (information);
// buttons 0 OK, 1 OK+Cancel, 3 Yes+No+Cancel, 4 Yes+No; results 1 OK, 2 Cancel, 6 Yes, 7 No.
int32_t CustMsgBox(const std::string& Prompt, int32_t Icon, int32_t Buttons, const std::string& Title,
                   bool PlainButtons = false);

void CreateMsgBoxFont(int16_t charset);
void DeleteMsgBoxFont();

// A box as asked for, handed to the window form and to the answering hook.
struct MsgBoxRequest {
  std::string Prompt;
  std::string Title;
  int32_t Icon = 0;
  int32_t Buttons = 0;
  bool PlainButtons = false;
  int32_t ButtonCount = 0;
  std::string Captions[3];  // with their "&" accelerators
};

// Answers boxes without showing them: the hook returns the button chosen (1 to 3, 0 for none).
// The console form is still written. Also set from the environment variable KORVIL_MSGBOX_ANSWER.
using MsgBoxAnswerHook = std::function<int32_t(const MsgBoxRequest&)>;
void SetMsgBoxAnswerHook(MsgBoxAnswerHook hook);  // empty hook removes it
// The last box asked for (tests read it).
const MsgBoxRequest& LastMsgBoxRequest();
