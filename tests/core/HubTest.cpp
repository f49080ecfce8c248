#include <gtest/gtest.h>

#include "hub/MainForm.h"

TEST(Hub, ResetGivesFreshState) {
  Hub().IsPlaying = true;
  ResetHub();
  EXPECT_FALSE(Hub().IsPlaying);
  EXPECT_TRUE(Hub().ProgramIsStarting);
}
