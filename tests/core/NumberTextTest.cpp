#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/NumberText.h"

TEST(NumberFromText, ReadsNumbersWithoutTheLocale) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"93.6", 93.6},     {"  -12", -12},   {"+7", 7},        {"1 2 3", 123},     {"\t4\n5", 45},
      {"0.75", 0.75},     {"0,75", 0},      {"3.5.1", 3.5},   {"1e3", 1000},      {"2E-2", 0.02},
      {"1e", 1},          {"1e+", 1},       {"abc", 0},       {"", 0},            {"12abc", 12},
      {"-.5", -0.5},      {"5.", 5},        {".", 0},         {"- 3", -3},        {"1.5e1x", 15},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
  EXPECT_TRUE(std::isinf(NumberFromText("1e999")));
  EXPECT_EQ(NumberFromText("1e-999"), 0.0);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int32_t rounded;
  };
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2},
                        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(RoundToLong(c.value), c.rounded) << c.value;
  EXPECT_EQ(RoundToLong(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Clamping, ClampsInDoubleThenRounds) {
  struct Case {
    double value;
    int32_t minimum, maximum, result;
  };
  const Case cases[] = {
      {2.5, 0, 10, 2}, {3.5, 0, 10, 4}, {-3, 0, 10, 0}, {12, 0, 10, 10},
      // clamped before rounding, so a value just past the limit never rounds beyond it
      {10.4, 0, 10, 10}, {-0.4, 0, 10, 0}, {9.5, 0, 10, 10},
      // far outside 32 bits
      {1e300, -5, 5, 5}, {-1e300, -5, 5, -5}, {std::numeric_limits<double>::infinity(), 1, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampVarToLong(c.value, c.minimum, c.maximum), c.result) << c.value;

  EXPECT_EQ(ParseLongClamped("no digits", 1, 256), 1);
  EXPECT_EQ(ParseLongClamped("2.5", 0, 10), 2);
  EXPECT_EQ(ParseLongClamped("300", 1, 256), 256);
  EXPECT_EQ(ParseLongClamped("1e20", -1, 3), 3);
  EXPECT_EQ(ParseLongClamped("-1e20", -1, 3), -1);

  EXPECT_EQ(ClampVarToByte(127.5, 0, 127), 127);
  EXPECT_EQ(ClampVarToByte(126.5, 0, 127), 126);
  EXPECT_EQ(ClampVarToByte(-4, 0, 127), 0);
  EXPECT_EQ(ClampVarToByte(300, 0, 400), 255);  // the byte cannot hold more
}

TEST(SmallNumbers, RoundUpLimitMinMax) {
  EXPECT_EQ(RoundUpToByte(3.0f), 3);
  EXPECT_EQ(RoundUpToByte(3.01f), 4);
  EXPECT_EQ(RoundUpToByte(0.0f), 0);
  EXPECT_EQ(RoundUpToByte(-2.0f), 0);
  EXPECT_EQ(RoundUpToByte(900.0f), 255);

  EXPECT_EQ(LimitFreq(22000.5f), 22000.0f);
  EXPECT_EQ(LimitFreq(1e9f), 22000.0f);
  EXPECT_EQ(LimitFreq(5.0f), 5.0f);
  EXPECT_EQ(LimitFreq(-5.0f), -5.0f);

  // On a tie the second argument comes back: +0 and -0 compare equal but are told apart by sign.
  EXPECT_TRUE(std::signbit(MaxSingle(0.0f, -0.0f)));
  EXPECT_TRUE(std::signbit(MinSingle(0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(MaxSng(-0.0f, 0.0f)));
  EXPECT_EQ(MaxSingle(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(MinSng(1.0f, 2.0f), 1.0f);
  EXPECT_EQ(MaxLong(-3, 4), 4);
  EXPECT_EQ(MinLong(-3, 4), -3);
}
