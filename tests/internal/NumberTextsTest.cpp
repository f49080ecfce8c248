// The fixed-width number texts and the channel colours, which other windows use without ever
// showing the internal windows.
#include <gtest/gtest.h>

#include "InternalFixture.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/NumberStrings.h"
#include "ui/main/SoundChannelWindowView.h"

TEST(NumberTexts, TablesHoldTheirFixedWidthTexts) {
  SetUpNumberStrings();
  struct Case {
    const std::string& got;
    const char* want;
  };
  const Case cases[] = {
      {NumText3(0), "  0"},        {NumText3(7), "  7"},       {NumText3(255), "255"},
      {ValPctText(0), "  0%"},     {ValPctText(1), "  1%"},    {ValPctText(64), " 50%"},
      {ValPctText(127), "100%"},   {CCOffsetText(0), "-64"},   {CCOffsetText(63), " -1"},
      {CCOffsetText(64), " --"},   {CCOffsetText(65), " +1"},  {CCOffsetText(127), "+63"},
      {ChanNumText(0), " 0"},      {ChanNumText(16), "16"},    {ChanNumText(17), "--"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // a value outside a table still reads as itself rather than as a neighbour
  EXPECT_EQ(NumText3(300), "300");
  EXPECT_EQ(ChanNumText(-1), "-1");
}

TEST_F(InternalWindowTest, ChannelColoursGoRoundTheCircleWithoutAWindow) {
  SetUpLineCol();
  const int rgb[16][3] = {{255, 0, 0},   {255, 96, 0},  {255, 191, 0}, {223, 255, 0}, {128, 255, 0}, {32, 255, 0},
                          {0, 255, 64},  {0, 255, 159}, {0, 255, 255}, {0, 159, 255}, {0, 64, 255},  {32, 0, 255},
                          {128, 0, 255}, {223, 0, 255}, {255, 0, 191}, {255, 0, 96}};
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(GetLineCol(static_cast<uint8_t>(k)), rgb[k][0] | rgb[k][1] << 8 | rgb[k][2] << 16) << "channel " << k;
  EXPECT_EQ(SoundChannelWindowWidget(), nullptr);
}
