// The program's own start-up inside the test, with its window on the offscreen platform: while the demo
// song plays, frames are drawn, the position label moves and the voice-usage bar changes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <set>

#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/Startup.h"
#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"

namespace fs = std::filesystem;

namespace {

// The usage bar's row of the display, as a text of pixel values.
std::string UsageRow() {
  const gdi::Picture& pic = gdi::PictureOf(MainWindow().picMain);
  std::string row;
  for (int x = 2; x < 638; x += 2) row += std::to_string(pic.GetPixel(x, 20)) + ",";
  return row;
}

TEST(DemoPlay, TheDemoDrawsFramesMovesThePositionAndTheUsageBar) {
  const fs::path folder = FreshFolderWithProgramData("demo");
  SetProgramFolderForTests(folder.string());
  std::vector<MsgBoxRequest> boxes;
  SetMsgBoxAnswerHook([&boxes](const MsgBoxRequest& r) {
    boxes.push_back(r);
    return 1;
  });

  LoadFromSub("/new /nosound /nosave \"" + (folder / "demo" / "demo.mid").string() + "\"");
  MainForm& H = Hub();
  ASSERT_TRUE(H.IsPlaying);
  ASSERT_NE(MainWindowWidget(), nullptr);
  EXPECT_TRUE(MainWindowWidget()->isVisible());
  EXPECT_EQ(MainWindowWidget()->size(), QSize(640, 523));
  EXPECT_TRUE(MainWindowWidget()->windowFlags() & Qt::FramelessWindowHint);
  // the rounded outline: the corners are cut, the edges of the client area kept
  const QRegion outline = MainWindowWidget()->mask();
  for (QPoint inside : {QPoint(320, 260), QPoint(0, 100), QPoint(639, 100), QPoint(320, 0), QPoint(320, 522)})
    EXPECT_TRUE(outline.contains(inside)) << inside.x() << "," << inside.y();
  for (QPoint cut : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 522), QPoint(639, 522)})
    EXPECT_FALSE(outline.contains(cut)) << cut.x() << "," << cut.y();
  EXPECT_TRUE(boxes.empty());

  int frames = 0;
  ctl::PictureBox& display = MainWindow().picMain;
  auto view = display.ViewRefresh;
  display.ViewRefresh = [&frames, view](ctl::Control& c) {
    ++frames;
    if (view) view(c);
  };
  const std::string startPosition = MainWindow().lblPosSecs.Caption();
  // Plays until two frames are drawn, the position has moved and the usage bar has changed: a few tenths
  // of a second on a quiet machine, longer on a busy one; only a program that hangs reaches the limit.
  std::set<std::string> usageRows;
  QElapsedTimer limit;
  limit.start();
  while ((frames < 2 || MainWindow().lblPosSecs.Caption() == startPosition || usageRows.size() < 2) &&
         limit.elapsed() < 120000) {
    QTest::qWait(20);
    usageRows.insert(UsageRow());
  }
  EXPECT_GE(frames, 2);
  EXPECT_NE(MainWindow().lblPosSecs.Caption(), startPosition);
  EXPECT_GE(usageRows.size(), 2u);
  EXPECT_GT(H.LastGUIRedrawTime, 0);

  EndProgramInFolder(folder);
}

}  // namespace
