#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include "CoreTestSupport.h"
#include "core/TextUtils.h"

using TextUtils = CoreFixture;

TEST_F(TextUtils, SettingLines) {
  EXPECT_EQ(GetSettingName("LoopMain 1"), "loopmain");
  EXPECT_EQ(GetSettingName("NoBlankHere"), "noblankhere");
  EXPECT_EQ(GetSettingName(""), "");
  EXPECT_EQ(GetSettingValue("NoBlankHere"), "");
  EXPECT_EQ(GetSettingValue("Key   value with blanks"), "value with blanks");
  EXPECT_EQ(GetSettingValue("Key "), "");
}

TEST_F(TextUtils, DecimalNumbersInBothLocales) {
  for (const char* separator : {".", ","}) {
    Hub().LocaleDecimal = separator;
    // A value written with "." reads back the same whatever the locale.
    EXPECT_EQ(GetSettingValueClamped("Tempo 93.6", 0, 1000), 94) << separator;
    EXPECT_EQ(GetSettingValueClamped("Tempo 2.5", 0, 1000), 2) << separator;
    EXPECT_EQ(GetSettingValueClamped("Tempo 5000", 0, 1000), 1000) << separator;
    EXPECT_DOUBLE_EQ(LocaleTextToDouble(RegionCompatibleRead("0.75")), 0.75) << separator;
  }
  Hub().LocaleDecimal = ",";
  EXPECT_EQ(RegionCompatibleRead("0.75"), "0,75");
  EXPECT_EQ(RegionCompatibleWrite("0,75"), "0.75");
  Hub().LocaleDecimal = ".";
  EXPECT_EQ(RegionCompatibleRead("0.75"), "0.75");
  EXPECT_EQ(RegionCompatibleWrite("0,75"), "0,75");
}

TEST_F(TextUtils, Padding) {
  struct Case {
    const char* text;
    const char* fill;
    int32_t length;
    bool right;
    const char* result;
  };
  const Case cases[] = {
      {"7", "0", 3, false, "007"},       {"abcde", "-", 3, false, "abcde"}, {"ab", "xyz", 4, true, "abxx"},
      {"ab", " ", 2, false, "ab"},       {"", "*", 2, false, "**"},         {"é", "-", 3, false, "--é"},
      {"x", "é", 3, true, "xéé"},
  };
  for (const Case& c : cases) EXPECT_EQ(PadString(c.text, c.fill, c.length, c.right), c.result) << c.text;
  EXPECT_EQ(PadNum3(0), "000");
  EXPECT_EQ(PadNum3(7), "007");
  EXPECT_EQ(PadNum3(123), "123");
  EXPECT_EQ(PadNum3(255), "255");
}

TEST_F(TextUtils, TextLengthsAndEnds) {
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "12";  // three characters and two digits
  EXPECT_EQ(GetTextByteLen(japanese), 5);
  Hub().ReadsDoubleByte = true;
  EXPECT_EQ(GetTextByteLen(japanese), 11);  // UTF-8 bytes
  EXPECT_EQ(GetTextByteLen("abc"), 3);

  EXPECT_EQ(TrimTrailingCRLF("a\r\n\r\n"), "a");
  EXPECT_EQ(TrimTrailingCRLF("a\r"), "a\r");
  EXPECT_EQ(TrimTrailingCRLF("a\n"), "a\n");
  EXPECT_EQ(TrimTrailingCRLF(""), "");
  EXPECT_EQ(TrimTrailingCRLF("\r\n"), "");

  EXPECT_FALSE(StartsWith("abc", ""));
  EXPECT_FALSE(EndsWith("abc", ""));
  EXPECT_FALSE(StartsWith("ab", "abc"));
  EXPECT_TRUE(StartsWith("abc", "ab"));
  EXPECT_TRUE(EndsWith("abc", "bc"));
  EXPECT_FALSE(EndsWith("abc", "ab"));

  std::string text = "a-b-c";
  ReplaceIfPresent(text, "-", "--");
  EXPECT_EQ(text, "a--b--c");
  ReplaceIfPresent(text, "x", "y");
  EXPECT_EQ(text, "a--b--c");
}

TEST_F(TextUtils, FileTests) {
  const std::string f = Folder() + "/song.mid";
  WriteWholeFile(f, "x");
  ::mkdir((Folder() + "/sub").c_str(), 0755);
  WriteWholeFile(Folder() + "/.hidden", "x");
  WriteWholeFile(Folder() + "/a*b", "x");

  EXPECT_TRUE(FileExists(f));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("/"));
  EXPECT_FALSE(FileExists(Folder() + "/"));
  EXPECT_FALSE(FileExists(Folder() + "/sub"));       // a folder is not a file
  EXPECT_TRUE(FileExists(Folder() + "/.hidden"));    // a dot is only a naming habit
  EXPECT_FALSE(FileExists(Folder() + "/."));
  EXPECT_FALSE(FileExists(Folder() + "/song.*"));    // no patterns
  EXPECT_FALSE(FileExists(Folder() + "/s?ng.mid"));
  EXPECT_TRUE(FileExists(Folder() + "/a*b"));        // the literal name
  EXPECT_TRUE(FileExistsSysnative(f));

  EXPECT_TRUE(DirExists(Folder()));
  EXPECT_TRUE(DirExists(Folder() + "/"));
  EXPECT_TRUE(DirExists(Folder() + "/sub/"));
  EXPECT_FALSE(DirExists(f));
  EXPECT_FALSE(DirExists(Folder() + "/missing"));
  EXPECT_FALSE(DirExists(""));
}

TEST_F(TextUtils, ReadTextAndBinaryFiles) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {
      {"a\r\nb\r\n\r\n", "a\r\nb"}, {"a\nb\n", "a\r\nb"}, {"a\rb", "a\r\nb"}, {"\xEF\xBB\xBFone", "one"},
      {"", ""},                     {"\r\n\r\n", ""},     {"a\r\n\r\nb", "a\r\n\r\nb"},
  };
  const std::string f = Folder() + "/t.txt";
  for (const Case& c : cases) {
    WriteWholeFile(f, c.bytes);
    EXPECT_EQ(ReadTextFile(f), c.text) << c.bytes;
  }
  EXPECT_EQ(ReadTextFile(Folder() + "/missing.txt"), "");

  const std::string bin = Folder() + "/b.bin";
  WriteWholeFile(bin, std::string("\0\x01\xFF", 3));
  EXPECT_EQ(ReadBinaryFile(bin), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_TRUE(ReadBinaryFile(Folder() + "/missing.bin").empty());
  EXPECT_TRUE(ReadBinaryFile(Folder()).empty());
  ASSERT_EQ(::mkfifo((Folder() + "/fifo").c_str(), 0600), 0);
  EXPECT_TRUE(ReadBinaryFile(Folder() + "/fifo").empty());  // returns instead of waiting for a writer
  EXPECT_EQ(ReadTextFile(Folder() + "/fifo"), "");
}

TEST_F(TextUtils, ProcessPriorityOfAnotherProcess) {
  // A child of ours can always be made nicer; the class read back must say so.
  pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(SetProcessPriority(child, BELOW_NORMAL_PRIORITY_CLASS), BELOW_NORMAL_PRIORITY_CLASS);
  EXPECT_EQ(SetProcessPriority(child, IDLE_PRIORITY_CLASS), IDLE_PRIORITY_CLASS);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(SetProcessPriority(child, NORMAL_PRIORITY_CLASS), 0);  // gone: nothing to report
}
