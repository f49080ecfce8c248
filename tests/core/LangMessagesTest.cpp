#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "CoreTestSupport.h"
#include "core/LangMessages.h"
#include "core/TextUtils.h"

using LangMessages = CoreFixture;

TEST_F(LangMessages, ReadsEachFileOnceUntilTheFolderChanges) {
  const std::string dir = Folder() + "/message/";
  ::mkdir(dir.c_str(), 0755);
  WriteWholeFile(dir + "007.txt", "Seven\\nlines\r\n\r\n");
  SetLangMessageDir(Folder() + "/message");
  EXPECT_EQ(GetLangMessageDir(), dir);
  EXPECT_EQ(GetLangMessage(7), "Seven\\nlines");  // raw: "\n" stays two characters
  WriteWholeFile(dir + "007.txt", "Changed");
  EXPECT_EQ(GetLangMessage(7), "Seven\\nlines");  // served from the cache
  SetLangMessageDir(dir);
  EXPECT_EQ(GetLangMessage(7), "Changed");

  EXPECT_EQ(GetLangMessage(8), "");  // missing file
  WriteWholeFile(dir + "008.txt", "late");
  EXPECT_EQ(GetLangMessage(8), "");  // the empty text was cached

  SetLangMessage(9, "set");
  EXPECT_EQ(GetLangMessage(9), "set");
  SetLangMessage(102, "ignored");
  SetLangMessage(-1, "ignored");
  EXPECT_EQ(GetLangMessage(102), "");
  EXPECT_EQ(GetLangMessage(-1), "");
  EXPECT_EQ(GetLangMessageCount(), 102);
}

TEST_F(LangMessages, FindsTheMessageFolderWhateverItsCase) {
  ::mkdir((Folder() + "/Message").c_str(), 0755);
  WriteWholeFile(Folder() + "/Message/001.TXT", "Found");
  SetLangMessageDir(Folder() + "/message/");
  EXPECT_EQ(GetLangMessage(1), "Found");
}

TEST(FormatLangTextTest, FillsCutsAndBreaks) {
  struct Case {
    const char* text;
    const char* a;
    const char* b;
    bool onlyFirst;
    bool removeBars;
    const char* result;
  };
  const Case cases[] = {
      {"Keep %a and %b", "", "", false, false, "Keep %a and %b"},
      {"File %a in %b", "x.mid", "/music", false, false, "File x.mid in /music"},
      {"%a%a", "1", "", false, false, "11"},
      {"A %a", "%b!", "B", false, false, "A B!"},  // a "%b" brought in by "%a" is filled too
      {"one|two|three", "", "", true, false, "one"},
      {"one|two|three", "", "", false, true, "onetwothree"},
      {"one|two|three", "", "", true, true, "one"},
      {"no bars", "", "", true, true, "no bars"},
      {"Line\\nnext\\n", "", "", false, false, "Line\r\nnext\r\n"},
      {"Help[*T] text", "", "", false, false, "Help text"},
      {"%A stays", "x", "", false, false, "%A stays"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatLangText(c.text, c.a, c.b, c.onlyFirst, c.removeBars), c.result) << c.text;
}

TEST(EnglishMessages, EveryNumberHasATextWithItsPlaceholders) {
  SetLangMessageDir(std::string(KORVIL_SOURCE_DIR) + "/data/lang/English/message/");
  for (int32_t n = 0; n < GetLangMessageCount(); ++n) EXPECT_FALSE(GetLangMessage(n).empty()) << n;
  // Messages that callers fill: each must hold the placeholders they fill.
  const int32_t withA[] = {0, 2, 12, 17, 18, 20, 22, 26, 27, 31, 33, 35, 44, 58, 63, 67, 73, 74, 76, 78, 89, 91, 97, 99};
  const int32_t withB[] = {2, 18, 31, 67, 73, 78, 91};
  for (int32_t n : withA) EXPECT_NE(GetLangMessage(n).find("%a"), std::string::npos) << n;
  for (int32_t n : withB) EXPECT_NE(GetLangMessage(n).find("%b"), std::string::npos) << n;
  // Texts that an OGG export changes say "WAV".
  for (int32_t n : {56, 73, 74, 75, 79, 87}) EXPECT_NE(GetLangMessage(n).find("WAV"), std::string::npos) << n;
  EXPECT_EQ(GetLangMessage(39), "OK");
  EXPECT_EQ(GetLangMessage(40), "Cancel");

  const std::string info = ReadTextFile(std::string(KORVIL_SOURCE_DIR) + "/data/lang/English/langinfo.txt");
  EXPECT_EQ(info, "Name English\r\nRevision 131\r\nCharset -1");
  SetLangMessageDir("");
}
