// The shutdown's timer waits while a render closes its file: the render is asked to stop, and the timer
// comes back until the file is whole. Were the shutdown to run here, this process would end with
// status 7.
#include <gtest/gtest.h>

#include "core/Shutdown.h"
#include "hub/MainForm.h"
#include "platform/controls/Controls.h"

TEST(ShutdownTimer, WaitsWhileARenderClosesItsFile) {
  ResetHub();
  Hub().ExitStatus = 7;
  Hub().RenderFileBusy = true;
  tmrShutdown().SetEnabled(true);
  tmrShutdown_Timer();
  EXPECT_TRUE(Hub().RenderStopRequested);
  EXPECT_TRUE(tmrShutdown().Enabled());
  tmrShutdown().SetEnabled(false);
  ResetHub();
}
