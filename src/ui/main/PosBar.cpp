#include "ui/main/PosBar.h"

#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "ui/main/MainWindowModel.h"

void SetUpPosBarIfVisible() {
  if (!Hub().RunningInvisible) SetUpPosBar();
}

void SetUpPosBar() {
  MainForm& h = Hub();
  h.PosBarWidth = 372;
  h.PosBarHeight = 28;
  h.PosBarLeft = 5;
  h.PosBarTop = 1;
  MainWindow().lblScrollBoundary.Move(h.PosBarLeft, h.PosBarTop, h.PosBarWidth, h.PosBarHeight);
  h.SeekTable.assign(size_t(h.PosBarWidth + 1), 0);
}

void DrawPosBar() {
  MainForm& h = Hub();
  MainWindowModel& m = MainWindow();
  gdi::Picture& bar = gdi::PictureOf(m.picScroll);
  bar.Cls();
  gdi::BitBlt(bar, h.PosBarLeft, h.PosBarTop, h.PosBarWidth, h.PosBarHeight, gdi::PictureOf(m.picScrollBack), 0, 0);
  if (h.PosBarPixel > 0)
    gdi::BitBlt(bar, h.PosBarLeft, h.PosBarTop, h.PosBarPixel, h.PosBarHeight, gdi::PictureOf(m.picScrollFront), 0, 0);
  m.picScroll.RefreshPicture();
}
