#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "platform/qtview/MessageBoxView.h"

class MsgBox : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    SetLangMessageDir(std::string(KORVIL_SOURCE_DIR) + "/data/lang/English/message/");
    SetLangMessage(41, "&Yes");
    SetLangMessage(42, "&No");
  }
  void TearDown() override {
    SetMsgBoxAnswerHook({});
    SetMessageBoxViewAutoPress(-1);
    SetLangMessageDir("");
    CoreFixture::TearDown();
  }
};

TEST_F(MsgBox, ConsoleFormIsFramedOnStandardError) {
  Hub().UsingConsole = true;
  int32_t result = -1;
  Captured c = RunWithPipes("x1", [&] { result = CustMsgBox("Really?", 48, 4, "Question"); });
  EXPECT_EQ(result, 6);
  EXPECT_EQ(c.err, "\a\r\n[!]\r\n[Question]\r\nReally?\r\n \r\nYes (1), No (2)?  ");
  EXPECT_EQ(c.out, "\a1\r\n");  // the bell for the wrong key, then the echo

  c = RunWithPipes("3", [&] { result = CustMsgBox("Go on?", 32, 3, "T"); });
  EXPECT_EQ(result, 2);
  EXPECT_NE(c.err.find("\r\nYes (1), No (2), Cancel (3)?  "), std::string::npos) << c.err;
}

TEST_F(MsgBox, ConsoleFormOnATerminalIsCentred) {
  Hub().UsingConsole = true;
  int32_t result = -1;
  std::string shown = RunOnPty(20, 5, [&](int) { result = CustMsgBox("Some words to wrap", 16, 0, "Title"); });
  EXPECT_EQ(result, 0);  // one button: nothing is read
  EXPECT_EQ(shown, "\a\r\n------- [X] --------" "      [Title]       " "Some words to wrap   ");
}

TEST_F(MsgBox, ConsoleAnswersMapToTheButtonSet) {
  Hub().UsingConsole = true;
  struct Case {
    int32_t buttons;
    const char* keys;
    int32_t result;
  };
  const Case cases[] = {{0, "", 0}, {1, "1", 1}, {1, "2", 2}, {3, "1", 6}, {3, "2", 7}, {3, "3", 2},
                        {4, "2", 7}, {4, "", 7},  // end of input takes the last key, as Ctrl+C does
                        {1, "\x03", 2}};
  for (const Case& c : cases) {
    int32_t result = -1;
    RunWithPipes(c.keys, [&] { result = CustMsgBox("P", 0, c.buttons, "T"); });
    EXPECT_EQ(result, c.result) << c.buttons << " " << c.keys;
  }
}

TEST_F(MsgBox, CaptionsComeFromTheLanguageUnlessPlain) {
  Hub().UsingConsole = true;
  SetMsgBoxAnswerHook([](const MsgBoxRequest&) { return 2; });
  int32_t result = -1;
  Captured c = RunWithPipes("", [&] { result = CustMsgBox("P", 0, 1, "T"); });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(LastMsgBoxRequest().ButtonCount, 2);
  EXPECT_EQ(LastMsgBoxRequest().Captions[0], "OK");
  EXPECT_EQ(LastMsgBoxRequest().Captions[1], "Cancel");
  EXPECT_NE(c.err.find("OK (1), Cancel (2)?  "), std::string::npos);

  c = RunWithPipes("", [&] { result = CustMsgBox("P", 0, 4, "T"); });
  EXPECT_EQ(LastMsgBoxRequest().Captions[0], "&Yes");  // kept for the window
  EXPECT_NE(c.err.find("Yes (1), No (2)?  "), std::string::npos);  // dropped on the console
  EXPECT_EQ(result, 7);

  SetLangMessage(39, "Fine");
  CustMsgBox("P", 0, 0, "T", true);
  EXPECT_EQ(LastMsgBoxRequest().Captions[0], "OK");
  CustMsgBox("P", 0, 0, "T", false);
  EXPECT_EQ(LastMsgBoxRequest().Captions[0], "Fine");
  CustMsgBox("P", 0, 2, "T");
  EXPECT_EQ(LastMsgBoxRequest().ButtonCount, 0);
}

TEST_F(MsgBox, WindowBoxMapsItsButtonsBack) {
  // A real QMessageBox (offscreen): press a button as soon as it is shown.
  struct Case {
    int32_t buttons;
    bool plain;
    int press;
    int32_t result;
  };
  const Case cases[] = {
      {1, false, 0, 1}, {1, false, 1, 2},  // shown as relabelled Yes and No, answered as OK and Cancel
      {4, false, 0, 6}, {4, false, 1, 7}, {3, false, 2, 2}, {3, false, 1, 7}, {0, false, 0, 1},
      {1, true, 1, 2},  {3, true, 0, 6},  {0, true, 0, 1},
  };
  for (const Case& c : cases) {
    SetMessageBoxViewAutoPress(c.press);
    EXPECT_EQ(CustMsgBox("Prompt\r\nline", 64, c.buttons, "Title", c.plain), c.result)
        << c.buttons << " plain " << c.plain << " press " << c.press;
  }
}

TEST_F(MsgBox, WindowBoxCarriesTheLanguageCaptions) {
  SetLangMessage(39, "D'accord");
  SetLangMessage(40, "Annuler");
  SetMessageBoxViewAutoPress(1);
  EXPECT_EQ(CustMsgBox("Line 1\r\nLine 2", 48, 1, "Titre"), 2);
  const MessageBoxViewShown& shown = LastMessageBoxViewShown();
  EXPECT_EQ(shown.Title, "Titre");
  EXPECT_EQ(shown.Text, "Line 1\nLine 2");
  ASSERT_EQ(shown.ButtonCount, 2);
  EXPECT_EQ(shown.Buttons[0], "D'accord");
  EXPECT_EQ(shown.Buttons[1], "Annuler");

  SetMessageBoxViewAutoPress(0);
  EXPECT_EQ(CustMsgBox("P", 0, 3, "T"), 6);
  EXPECT_EQ(LastMessageBoxViewShown().Buttons[0], "&Yes");  // the accelerator stays in the window
  EXPECT_EQ(LastMessageBoxViewShown().Buttons[2], "Annuler");

  CustMsgBox("P", 0, 1, "T", true);  // plain: the toolkit's own captions
  EXPECT_NE(LastMessageBoxViewShown().Buttons[0], "D'accord");
  EXPECT_FALSE(LastMessageBoxViewShown().Buttons[0].empty());
}

TEST_F(MsgBox, TestHookAnswersWindowBoxes) {
  int asked = 0;
  SetMsgBoxAnswerHook([&](const MsgBoxRequest& r) {
    ++asked;
    EXPECT_EQ(r.Prompt, "Save?");
    return 1;
  });
  EXPECT_EQ(CustMsgBox("Save?", 32, 1, "T"), 1);
  EXPECT_EQ(CustMsgBox("Save?", 32, 4, "T"), 6);
  EXPECT_EQ(asked, 2);

  SetMsgBoxAnswerHook({});
  ::setenv("KORVIL_MSGBOX_ANSWER", "2", 1);
  EXPECT_EQ(CustMsgBox("Save?", 32, 3, "T"), 7);
  ::unsetenv("KORVIL_MSGBOX_ANSWER");
}
