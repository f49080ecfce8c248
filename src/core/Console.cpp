#include "core/Console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "core/TextUtils.h"
#include "platform/system/Terminal.h"

namespace {
struct ConsoleHandles {
  int err = -1;
  int out = -1;
  int in = -1;
  bool lineOpen = false;  // the last text on standard output did not end its line
};
ConsoleHandles& Handles() {
  static ConsoleHandles handles;
  return handles;
}

// Output redirected to a file is appended to, as every write lands at the end of its target.
void AppendIfRegularFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_APPEND);
}

// A key and whether standard input has ended (or is closed).
int ReadKeyByte() { return TerminalReadRawByte(Handles().in); }

// The text split into its characters (UTF-8 sequences).
std::vector<std::string> SplitChars(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && !chars.empty())
      chars.back() += text[i];
    else
      chars.emplace_back(1, text[i]);
  }
  return chars;
}

std::string JoinChars(const std::vector<std::string>& chars, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = from; i < from + count && i < chars.size(); ++i) text += chars[i];
  return text;
}
}  // namespace

void ConsoleInit() {
  // A reader that has gone away (a closed pipe) makes a write fail instead of ending the program.
  ::signal(SIGPIPE, SIG_IGN);
  ConsoleHandles& h = Handles();
  h.err = STDERR_FILENO;
  h.out = STDOUT_FILENO;
  h.in = STDIN_FILENO;
  h.lineOpen = false;
  AppendIfRegularFile(h.out);
  AppendIfRegularFile(h.err);
}

void ConsoleCloseForTests() { Handles() = ConsoleHandles{}; }

void ConsoleWriteOut(const std::string& text) {
  ConsoleHandles& h = Handles();
  if (h.out < 0 || text.empty()) return;
  TerminalWriteAll(h.out, text);
  h.lineOpen = text.back() != '\n';
}

void ConsoleWriteOutData(const std::string& bytes) { TerminalWriteAll(Handles().out, bytes); }

bool ConsoleOutIsTerminal() { return TerminalIsTty(Handles().out); }

void ConsoleStartLine() {
  if (Handles().lineOpen && !ConsoleOutIsTerminal()) ConsoleWriteOut("\r\n");
}

void ConsoleWriteOutOnNewLine(const std::string& text) {
  if (ConsoleOutIsTerminal()) {
    ConsoleWriteOut("\r\n" + text);
  } else {
    ConsoleStartLine();
    ConsoleWriteOut(text);
  }
}

void ConsoleEndOutput() {
  if (Handles().lineOpen) ConsoleWriteOut("\r\n");
}

void ConsoleWriteErr(const std::string& text) { TerminalWriteAll(Handles().err, text); }

std::string ConsoleReadKey(bool& CtrlCPressed) {
  TerminalFlushInput(Handles().in);
  int key = ReadKeyByte();
  // End of input answers as Ctrl+C: nobody is left to press a key.
  if (key < 0) key = 3;
  if (key == 3) CtrlCPressed = true;
  return std::string(1, static_cast<char>(key));
}

std::string ConsoleChoice(const std::string& Prompt, const std::string& AllowedKeys, bool Echo, bool Bell,
                          bool CtrlCTakesLast) {
  if (!Prompt.empty()) ConsoleWriteErr(Prompt + " ");
  std::vector<std::string> allowed = SplitChars(AllowedKeys);
  std::string key;
  for (;;) {
    bool ctrlC = false;
    TerminalFlushInput(Handles().in);
    int byte = ReadKeyByte();
    bool ended = byte < 0;
    if (ended || byte == 3) ctrlC = true;
    key = UpperCaseText(std::string(1, static_cast<char>(ended ? 3 : byte)));
    // At end of input no other key can come: the last key is taken as Ctrl+C would take it.
    if ((CtrlCTakesLast && ctrlC) || ended) {
      key = allowed.empty() ? std::string() : allowed.back();
      break;
    }
    bool found = false;
    for (const std::string& k : allowed)
      if (k == key) found = true;
    if (found) break;
    if (Bell) ConsoleWriteOut("\a");
  }
  ConsoleWriteOut(Echo ? key + "\r\n" : std::string("\r\n"));
  return key;
}

std::string ConsoleCentre(const std::string& text, const std::string& fill, int32_t stream) {
  int32_t columns = 0;
  int32_t rows = 0;
  GetConsoleSize(columns, rows, stream);
  if (TextCharLen(text) != GetTextByteLen(text) || columns < 1) return text + "\r\n";
  std::string centred = text;
  if (TextCharLen(centred) + 2 <= columns) centred = " " + centred + " ";
  int32_t length = TextCharLen(centred);
  if (length >= columns) return centred;
  std::string one = fill.empty() ? std::string(" ") : TextLeftChars(fill, 1);
  int32_t before = (columns - length) / 2;
  centred = PadString(centred, one, length + before, false);
  return PadString(centred, one, columns, true);
}

std::string ConsoleWrap(const std::string& text, int32_t stream) {
  int32_t columns = 0;
  int32_t rows = 0;
  GetConsoleSize(columns, rows, stream);
  if (TextCharLen(text) != GetTextByteLen(text) || columns < 1) return text + "\r\n";
  return WordWrapText(text, columns, 2147483647, false);
}

std::string WordWrapText(const std::string& text, int32_t width, int32_t mostLines, bool joinWithCRLF) {
  // Below two columns a hyphenated line would hold no character of the text: leave it unwrapped.
  if (width < 2) return text;
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<std::string> rest = SplitChars(text);
  std::string result;
  for (int32_t line = 0; line < mostLines && !rest.empty(); ++line) {
    std::size_t n = w;
    // A forced break within the width becomes a line filled with blanks to the width.
    for (std::size_t p = 0; p + 1 < rest.size() && p < n; ++p) {
      if (rest[p] == "\r" && rest[p + 1] == "\n") {
        std::vector<std::string> joined(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(p));
        joined.insert(joined.end(), n - p, " ");
        joined.insert(joined.end(), rest.begin() + static_cast<std::ptrdiff_t>(p + 2), rest.end());
        rest.swap(joined);
        break;
      }
    }
    if (rest.size() > n) {
      if (rest[n] == " ") {
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        std::size_t k = n;
        while (k > 0 && rest[k - 1] != " ") --k;
        if (k > 0)
          n = k;  // the line ends with the blank
        else
          rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(n - 1), "-");  // an over-long word
      }
    }
    std::size_t take = n < rest.size() ? n : rest.size();
    std::string lineText = JoinChars(rest, 0, take);
    if (joinWithCRLF)
      result += lineText + "\r\n";
    else
      result += PadString(lineText, " ", width, true);
    rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return result;
}

int GetConsoleOutHandle(int32_t stream) {
  if (stream == 0) return Handles().out;
  if (stream == 1) return Handles().err;
  return -1;
}

void GetConsoleSize(int32_t& columns, int32_t& rows, int32_t stream) {
  int c = 0;
  int r = 0;
  TerminalWindowSize(GetConsoleOutHandle(stream), c, r);
  columns = c;
  rows = r;
}

void GetConsoleCursorPos(int32_t& column, int32_t& row) {
  int c = 0;
  int r = 0;
  TerminalCursorPosition(Handles().out, c, r);
  column = c;
  row = r;
}

void SetConsoleCursorPos(int32_t column, int32_t row) { TerminalMoveCursor(Handles().out, column, row); }
