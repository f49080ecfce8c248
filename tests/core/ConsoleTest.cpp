#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

#include "CoreTestSupport.h"
#include "core/Console.h"
#include "core/ConsolePosText.h"

using Console = CoreFixture;

TEST(WordWrap, WrapsAtBlanksHyphenatesLongWordsAndPadsForcedBreaks) {
  struct Case {
    const char* text;
    int32_t width;
    bool join;
    std::string result;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 5, true, "aaa \r\nbbb \r\nccc\r\n"},
      {"aaa bbb ccc", 5, false, "aaa  bbb  ccc  "},
      {"abcdefgh", 5, true, "abcd-\r\nefgh\r\n"},
      {"ab\r\ncd", 5, true, "ab   \r\ncd\r\n"},
      {"abcde fg", 5, true, "abcde\r\nfg\r\n"},
      {"abcdefghijkl", 4, true, "abc-\r\ndef-\r\nghi-\r\njkl\r\n"},
      {"", 5, true, ""},
      {"short", 80, false, std::string("short").append(75, ' ')},
      {"ab cd", 2, true, "ab\r\ncd\r\n"},
      // below two columns nothing is wrapped (a hyphen would leave no room for the text)
      {"abc def", 1, true, "abc def"},
      {"abc def", 0, false, "abc def"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WordWrapText(c.text, c.width, 2147483647, c.join), c.result) << c.text << " @" << c.width;
  EXPECT_EQ(WordWrapText("aaa bbb ccc", 5, 2, true), "aaa \r\nbbb \r\n");  // at most two lines
}

TEST_F(Console, CentresInTheTerminalWidth) {
  struct Case {
    int columns;
    const char* text;
    std::string result;
  };
  const Case cases[] = {
      {80, "Title", std::string(36, '-') + " Title " + std::string(37, '-')},
      {6, "Title", "Title-"},
      {5, "Title", "Title"},
      {3, "Title", "Title"},
      {9, "", std::string(3, '-') + "  " + std::string(4, '-')},
  };
  for (const Case& c : cases) {
    std::string centred;
    std::string shown = RunOnPty(c.columns, 24, [&](int) { centred = ConsoleCentre(c.text, "-", 0); });
    EXPECT_EQ(centred, c.result) << c.columns;
    EXPECT_EQ(shown, "");  // centring only builds the text
  }
  std::string onErr;
  RunOnPty(20, 24, [&](int) { onErr = ConsoleCentre("[Box]", " ", 1); });
  EXPECT_EQ(onErr, "       [Box]        ");
  // Another stream number, or a redirected stream, has no width: the text and a line end.
  std::string other;
  RunOnPty(20, 24, [&](int) { other = ConsoleCentre("x", "-", 2); });
  EXPECT_EQ(other, "x\r\n");
  std::string redirected;
  RunWithPipes("", [&] { redirected = ConsoleCentre("Title", "-", 0) + ConsoleWrap("a b", 1); });
  EXPECT_EQ(redirected, "Title\r\na b\r\n");
}

TEST_F(Console, WrapsAndMeasuresATerminal) {
  std::string wrapped;
  int32_t columns = -1, rows = -1;
  RunOnPty(10, 7, [&](int) {
    wrapped = ConsoleWrap("one two three four five", 1);
    GetConsoleSize(columns, rows, 0);
  });
  EXPECT_EQ(wrapped, "one two   three fourfive      ");
  EXPECT_EQ(columns, 10);
  EXPECT_EQ(rows, 7);
  RunWithPipes("", [&] { GetConsoleSize(columns, rows, 0); });
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(rows, 0);
  // Texts with characters of more than one byte are not centred when byte lengths are counted.
  Hub().ReadsDoubleByte = true;
  std::string centred;
  RunOnPty(20, 5, [&](int) { centred = ConsoleCentre("\xC3\xA9t\xC3\xA9", "-", 0); });
  EXPECT_EQ(centred, "\xC3\xA9t\xC3\xA9\r\n");
}

TEST_F(Console, WritesExactBytesAndAppendsToARedirectedFile) {
  const std::string file = Folder() + "/out.txt";
  WriteWholeFile(file, "before|");
  // Opened at offset 0 without append, as a shell's ">>" would not: writes still land at the end.
  int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ::fflush(stdout);
  int saved = ::dup(1);
  ::dup2(fd, 1);
  ConsoleInit();
  ConsoleWriteOut("ab");
  ConsoleWriteOut("c\r\n\xE2\x99\xAA");
  ConsoleCloseForTests();
  ConsoleWriteOut("not written");
  ::dup2(saved, 1);
  ::close(saved);
  ::close(fd);
  EXPECT_EQ(ReadWholeFile(file), "before|abc\r\n\xE2\x99\xAA");

  Captured c = RunWithPipes("", [] {
    ConsoleWriteOut("o");
    ConsoleWriteErr("e");
  });
  EXPECT_EQ(c.out, "o");
  EXPECT_EQ(c.err, "e");
}

TEST_F(Console, AClosedReaderDoesNotEndTheProgram) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  ::fflush(stdout);
  int saved = ::dup(1);
  ::dup2(p[1], 1);
  ConsoleInit();
  ConsoleWriteOut("nobody reads this");  // would raise SIGPIPE and end the process
  ConsoleCloseForTests();
  ::dup2(saved, 1);
  ::close(saved);
  ::close(p[1]);
  SUCCEED();
}

TEST_F(Console, ChoiceFromRedirectedInput) {
  std::string key;
  Captured c = RunWithPipes("32", [&] { key = ConsoleChoice("Pick", "12", true, true, true); });
  EXPECT_EQ(key, "2");
  EXPECT_EQ(c.err, "Pick ");
  EXPECT_EQ(c.out, "\a2\r\n");

  // Letters are upper-cased before they are compared; without echo only the line break is written.
  c = RunWithPipes("xy", [&] { key = ConsoleChoice("", "XY", false, false, false); });
  EXPECT_EQ(key, "X");
  EXPECT_EQ(c.out, "\r\n");
  EXPECT_EQ(c.err, "");

  // Ctrl+C takes the last key when asked to; otherwise it is a wrong key.
  c = RunWithPipes("\x03", [&] { key = ConsoleChoice("", "123", true, true, true); });
  EXPECT_EQ(key, "3");
  c = RunWithPipes("\x03" "1", [&] { key = ConsoleChoice("", "123", true, true, false); });
  EXPECT_EQ(key, "1");
  EXPECT_EQ(c.out, "\a1\r\n");

  // End of input answers as Ctrl+C would, instead of ringing for ever.
  c = RunWithPipes("9", [&] { key = ConsoleChoice("Q", "12", true, true, false); });
  EXPECT_EQ(key, "2");
  EXPECT_EQ(c.out, "\a2\r\n");

  bool ctrlC = false;
  RunWithPipes("", [&] { key = ConsoleReadKey(ctrlC); });
  EXPECT_TRUE(ctrlC);
  ctrlC = false;
  RunWithPipes("k", [&] { key = ConsoleReadKey(ctrlC); });
  EXPECT_EQ(key, "k");
  EXPECT_FALSE(ctrlC);
}

namespace {
// Reads from the terminal's master side until `wanted` has arrived (or a second has passed).
bool WaitFor(int master, std::string& seen, const std::string& wanted, int timeoutMs = 1000) {
  for (int waited = 0; seen.find(wanted) == std::string::npos; waited += 20) {
    if (waited >= timeoutMs) return false;
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      char buffer[256];
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return true;
}
}  // namespace

TEST_F(Console, ChoiceFromATerminalInRawMode) {
  // A child on a real pseudo-terminal: keys come one at a time, without Enter and without echo.
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No echo from the line discipline between reads, and Ctrl+C typed early must not end the child.
    termios t{};
    ::tcgetattr(0, &t);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(0, TCSANOW, &t);
    ::signal(SIGINT, SIG_IGN);
    ConsoleInit();
    std::string key = ConsoleChoice("Pick", "12", true, true, true);
    ConsoleWriteOut("<" + key + ">");
    key = ConsoleChoice("Again", "12", true, false, true);
    ConsoleWriteOut("[" + key + "]");
    ::_exit(0);
  }
  std::string seen;
  ASSERT_TRUE(WaitFor(master, seen, "Pick "));
  // Typed-ahead keys are dropped before each read: repeat a key until its answer shows.
  while (!WaitFor(master, seen, "\a", 200)) ::write(master, "3", 1);
  while (!WaitFor(master, seen, "<2>", 200)) ::write(master, "2", 1);
  ASSERT_TRUE(WaitFor(master, seen, "Again "));
  while (!WaitFor(master, seen, "[2]", 200)) ::write(master, "\x03", 1);  // Ctrl+C: no signal in raw mode
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(seen.find("2\r\n<2>"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("3\r\n"), std::string::npos) << seen;  // a wrong key is never echoed
  EXPECT_NE(seen.find("Again 2\r\n[2]"), std::string::npos) << seen;  // Ctrl+C took the last key
}

TEST_F(Console, PositionedTextIsRewrittenInPlace) {
  std::string shown = RunOnPty(80, 24, [&](int master) {
    // Answer the cursor query the way a terminal does (row 5, column 10, counted from 1).
    std::thread answer([master] {
      std::string seen;
      if (WaitFor(master, seen, "\x1b[6n")) ::write(master, "\x1b[5;10R", 7);
    });
    clsPosConText pos;
    pos.SetPosToCurrent();
    answer.join();
    EXPECT_EQ(pos.X(), 9);
    EXPECT_EQ(pos.Y(), 4);
    pos.SetText("12:34.56");
    pos.SetText("9.5%");
    pos.SetText("9.5%");
  });
  const std::string at = "\x1b[5;10H";
  EXPECT_EQ(shown, at + "12:34.56" + at + "        " + at + "9.5%");
}

TEST_F(Console, PositionedTextMovesAndHides) {
  std::string shown = RunOnPty(80, 24, [&](int) {
    clsPosConText pos;
    pos.SetPosToCustom(2, 1);
    pos.SetText("ab");
    pos.SetPosToCustom(4, 0);  // erased at the old place, drawn at the new one
    pos.SetVisible(false);
    pos.SetVisible(false);     // unchanged: nothing
    pos.SetText("cd");         // hidden: the old text is erased, nothing drawn
    pos.SetVisible(true);
  });
  EXPECT_EQ(shown, "\x1b[2;3Hab\x1b[2;3H  \x1b[2;3H\x1b[1;5Hab\x1b[1;5H  \x1b[1;5H\x1b[1;5H  \x1b[1;5H\x1b[1;5Hcd");
}

TEST_F(Console, RedirectedPositionedTextLandsAtTheEnd) {
  Captured c = RunWithPipes("", [] {
    clsPosConText pos;
    pos.SetPosToCurrent();
    pos.SetText("10%");
    pos.SetText("20%");
    int32_t column = -1, row = -1;
    GetConsoleCursorPos(column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
  });
  EXPECT_EQ(c.out, "10%   20%");
}
