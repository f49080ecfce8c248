// GS display messages decoded from real byte sequences: text, dot pages, page choice and display time.
#include "MidiFixture.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

namespace {

bool PageShown() { return MainWindow().picSCPage.Visible() && MainWindow().shaSCPage.Visible(); }

std::vector<uint8_t> LCD(uint8_t a2, uint8_t a3, std::vector<uint8_t> data) {
  std::vector<uint8_t> m = {0xF0, 0x41, 0x10, 0x45, 0x12, 0x10, a2, a3};
  m.insert(m.end(), data.begin(), data.end());
  m.push_back(0x55);  // checksum, never verified
  return m;
}

std::string Description(const std::string& row) {
  const size_t at = row.find('[');
  return at == std::string::npos ? row : row.substr(at);
}

uint8_t Dot(int page, int row, int col) {
  return Hub().SCPageData[static_cast<size_t>((page - 1) * 256 + row * 16 + col)];
}

// A picture of a 16 x 16 page as the display message packs it: 64 bytes, 5 columns each.
std::vector<uint8_t> PackPage(const bool (&lit)[16][16]) {
  std::vector<uint8_t> data(64, 0);
  for (int d = 0; d < 64; d++) {
    const int row = d % 16, first = (d / 16) * 5, cols = d < 48 ? 5 : 1;
    for (int k = 0; k < cols; k++)
      if (lit[row][first + k]) data[static_cast<size_t>(d)] |= static_cast<uint8_t>(0x10 >> k);
  }
  return data;
}

}  // namespace

// The message rows keep 85 characters, too few for a dot page's bytes and its description; the
// message log keeps the whole sentence, so the long rows are read from there.
class GSDisplayTest : public MidiTest {
 protected:
  void SetUp() override {
    MidiTest::SetUp();
    folder_ = FreshTestFolder("gsdisplay");
    UseTestProgramFolder(folder_, boxes_);
    Hub().SDIQLogText = true;
  }
  std::string LastLoggedRow() const {
    const auto lines = ReadLogLines(folder_);
    return lines.empty() ? std::string() : lines.back();
  }
  std::filesystem::path folder_;
  std::vector<MsgBoxRequest> boxes_;
};

TEST_F(GSDisplayTest, TextIsDecodedAsWindows1252) {
  // leading control bytes are skipped; 80h is the euro sign, E9h an e with acute accent
  SysEx(LCD(0x00, 0x00, {0x01, 0x02, 'C', 'a', 'f', 0xE9, ' ', 0x80, '5'}));
  // seven characters, centred in sixteen by five blanks
  EXPECT_EQ(Hub().SCText, "     Caf\xC3\xA9 \xE2\x82\xAC" "5");
  EXPECT_TRUE(MainWindow().txtSCText.Visible());
  EXPECT_EQ(Description(LastText()), "[GS][LCD] Text: " + Hub().SCText);
  EXPECT_EQ(LastRow().Colour, 0xFFFF);

  Hub().SCText.clear();
  SysEx(LCD(0x00, 0x00, {0x01, 0x1F}));
  EXPECT_EQ(Hub().SCText, "");
  EXPECT_EQ(Description(LastText()), "[GS][LCD] Text with length of 0?");
  EXPECT_EQ(LastRow().Colour, 0x5A5A);

  // with only the checksum after the address there is no text either
  SysEx(LCD(0x00, 0x00, {}));
  EXPECT_EQ(Description(LastText()), "[GS][LCD] Text with length of 0?");
  SysEx(LCD(0x00, 0x01, {'A', 'B'}));
  EXPECT_EQ(Description(LastText()), "[GS][LCD] (Unsupported)");
}

TEST_F(GSDisplayTest, DotPageIsUnpackedStoredAndShown) {
  bool lit[16][16] = {};
  for (int i = 0; i < 16; i++) lit[i][i] = true;  // a diagonal
  lit[0][15] = true;
  lit[15][0] = true;
  lit[7][4] = lit[7][5] = lit[7][9] = lit[7][10] = lit[7][14] = true;  // column-group edges
  const std::vector<uint8_t> data = PackPage(lit);
  // the packed form of row 0: column 0 is bit 4 of byte 0; column 15 is bit 4 of byte 48
  EXPECT_EQ(data[0], 0x10);
  EXPECT_EQ(data[48], 0x10);

  SysEx(LCD(0x01, 0x00, data));
  EXPECT_EQ(Description(LastLoggedRow()), "[GS][LCD] Graphic: Store page 1");
  EXPECT_TRUE(PageShown());
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) EXPECT_EQ(Dot(1, r, c) != 0, lit[r][c]) << r << "," << c;
  // a lit dot holds its bit's value
  EXPECT_EQ(Dot(1, 0, 0), 0x10);
  EXPECT_EQ(Dot(1, 7, 4), 0x01);
  EXPECT_EQ(Dot(1, 7, 14), 0x01);

  // 10 01 40 stores page 2 without showing it; 10 20 00 02 shows it
  SysEx(LCD(0x20, 0x00, {0x00}));
  SysEx(LCD(0x01, 0x40, data));
  EXPECT_EQ(Description(LastLoggedRow()), "[GS][LCD] Graphic: Store page 2");
  EXPECT_FALSE(PageShown());
  EXPECT_EQ(Dot(2, 5, 5), 0x10);
  SysEx(LCD(0x20, 0x00, {0x02}));
  EXPECT_EQ(Description(LastText()), "[GS][LCD] Graphic: Display page 2");
  EXPECT_TRUE(PageShown());
  SysEx(LCD(0x05, 0x40, data));
  EXPECT_EQ(Description(LastLoggedRow()), "[GS][LCD] Graphic: Store page 10");
  EXPECT_EQ(Dot(10, 15, 15), 0x10);  // bit 4 of byte 63
}

TEST_F(GSDisplayTest, ShortPageCountsMissingBytesAsDark) {
  // 20 data bytes then the checksum: rows of bytes 0..19 only
  std::vector<uint8_t> data(20, 0x1F);
  SysEx(LCD(0x02, 0x00, data));
  EXPECT_EQ(Description(LastLoggedRow()), "[GS][LCD] Graphic: Store page 3");
  EXPECT_NE(Dot(3, 0, 0), 0);
  EXPECT_NE(Dot(3, 3, 9), 0);   // byte 19: row 3, columns 5..9
  EXPECT_EQ(Dot(3, 4, 9), 0);   // byte 20 was not sent
  EXPECT_EQ(Dot(3, 0, 15), 0);
  // the checksum (55h) is not taken as a data byte
  EXPECT_EQ(Dot(3, 4, 5), 0);
}

TEST_F(GSDisplayTest, PageChoiceTimeAndInvalidAddresses) {
  struct Case {
    std::vector<uint8_t> msg;
    std::string description;
    int32_t colour;
  } cases[] = {
      {LCD(0x20, 0x00, {0x0B}), "[GS][LCD] Graphic: Display page INVALID", 0x5A5A},
      {LCD(0x20, 0x00, {0x00}), "[GS][LCD] Graphic: Display no page", 0xFFFF},
      {LCD(0x20, 0x01, {0x00}), "[GS][LCD] Graphic: Set duration to 0.02", 0xFFFF},
      {LCD(0x20, 0x01, {0x06}), "[GS][LCD] Graphic: Set duration to 2.88", 0xFFFF},
      {LCD(0x20, 0x02, {0x06}), "[GS][LCD] (Unsupported)", 0x5A5A},
      {LCD(0x06, 0x00, std::vector<uint8_t>(64, 0)), "[GS][LCD] (Unsupported)", 0x5A5A},
      {LCD(0x01, 0x20, std::vector<uint8_t>(64, 0)), "[GS][LCD] Graphic: Store page INVALID", 0x5A5A},
  };
  for (const Case& c : cases) {
    SysEx(c.msg);
    EXPECT_EQ(Description(LastLoggedRow()), c.description);
    EXPECT_EQ(LastRow().Colour, c.colour);
  }
  EXPECT_FALSE(PageShown());
  EXPECT_EQ(MainWindow().tmrSCPageHide.Interval(), 2880);
  SysEx(LCD(0x20, 0x01, {0x00}));
  EXPECT_EQ(MainWindow().tmrSCPageHide.Interval(), 15);  // at least 15 ms
  SysEx(LCD(0x20, 0x01, {0x7F}));
  EXPECT_EQ(MainWindow().tmrSCPageHide.Interval(), 60960);
}

TEST_F(GSDisplayTest, WhileSeekingPagesAreStoredButNothingIsShown) {
  Hub().Seeking = true;
  SysEx(LCD(0x01, 0x00, std::vector<uint8_t>(64, 0x10)));
  SysEx(LCD(0x20, 0x00, {0x01}));
  SysEx(LCD(0x00, 0x00, {'H', 'i'}));
  EXPECT_FALSE(PageShown());
  EXPECT_FALSE(MainWindow().txtSCText.Visible());
  EXPECT_EQ(Dot(1, 0, 0), 0x10);
  // hiding a page happens also while seeking
  Hub().Seeking = false;
  SysEx(LCD(0x20, 0x00, {0x01}));
  EXPECT_TRUE(PageShown());
  Hub().Seeking = true;
  SysEx(LCD(0x20, 0x00, {0x00}));
  EXPECT_FALSE(PageShown());

  Hub().Seeking = false;
  Hub().UsingSCLCD = false;
  SysEx(LCD(0x20, 0x00, {0x01}));
  EXPECT_FALSE(PageShown());
}
