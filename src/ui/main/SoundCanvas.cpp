#include "ui/main/SoundCanvas.h"

#include <QString>
#include <algorithm>

#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "ui/main/MainWindowModel.h"

namespace {

constexpr int32_t kSCTextWidth = 16;
constexpr int32_t kSCTextMax = 255;  // SCTextLen is 8-bit: longer texts keep their first 255 characters

void Restart(ctl::Timer& timer) {
  timer.SetEnabled(false);
  timer.SetEnabled(true);
}

}  // namespace

void ShowSCPage(uint8_t Page) {
  MainForm& H = Hub();
  if (H.RunningInvisible || Page < 1 || Page > 10) return;
  MainWindowModel& W = MainWindow();
  gdi::Picture& dc = gdi::PictureOf(W.picSCPage);
  dc.SelectObject(H.GUIPenLightBlue);
  const size_t base = static_cast<size_t>(Page - 1) * 256;
  for (int32_t i = 0; i < 16; ++i) {
    for (int32_t j = 0; j < 16; ++j) {
      const bool dark = H.SCPageData[base + static_cast<size_t>(16 * i + j)] != 0;
      dc.SelectObject(dark ? H.GUIBrushBlack : H.GUIBrushDeepBlue);
      dc.Rectangle(10 * j + 1, 6 * i - 1, 10 * j + 12, 6 * i + 6);
    }
  }
  W.shaSCPage.SetVisible(true);
  W.picSCPage.SetVisible(true);
  W.picSCPage.RefreshPicture();
  Restart(W.tmrSCPageHide);
}

void tmrSCPageHide_Timer() {
  MainWindowModel& W = MainWindow();
  W.picSCPage.SetVisible(false);
  W.shaSCPage.SetVisible(false);
  W.tmrSCPageHide.SetEnabled(false);
}

void SetSCText(const std::string& Text) {
  MainForm& H = Hub();
  if (H.Seeking || !H.UsingSCLCD) return;
  QString text = QString::fromStdString(Text);
  int32_t len = static_cast<int32_t>(text.size());
  if (len < kSCTextWidth) {
    const int32_t pad = (kSCTextWidth - len + 1) / 2;  // rounded up
    text = QString(pad, QLatin1Char(' ')) + text;
    len += pad;
  }
  if (len > kSCTextMax) {
    text.truncate(kSCTextMax);
    len = kSCTextMax;
  }
  H.SCText = text.toStdString();
  H.SCTextLen = static_cast<uint8_t>(len);
  H.SCTextPos = 1;
  MainWindowModel& W = MainWindow();
  if (len <= kSCTextWidth) {
    W.tmrSCTextScroll.SetEnabled(false);
    Restart(W.tmrSCTextHide);
  } else {
    W.tmrSCTextScroll.SetInterval(2000);
    Restart(W.tmrSCTextScroll);
    W.tmrSCTextHide.SetEnabled(false);
  }
  DrawSCText(H.SCTextPos);
  SetSCTextVisible(true);
}

void DrawSCText(int32_t start) {
  const MainForm& H = Hub();
  const QString text = QString::fromStdString(H.SCText);
  const int32_t count = std::min<int32_t>(kSCTextWidth, H.SCTextLen - start + 1);
  MainWindow().txtSCText.SetCaption(text.mid(start - 1, std::max<int32_t>(count, 0)).toStdString());
}

void SetSCTextVisible(bool Visible) {
  MainWindowModel& W = MainWindow();
  W.txtSCText.SetVisible(Visible);
  W.shaSCText.SetVisible(Visible);
  if (!Visible) {
    W.tmrSCTextScroll.SetEnabled(false);
    W.tmrSCTextHide.SetEnabled(false);
  }
}

void tmrSCTextHide_Timer() { SetSCTextVisible(false); }

void tmrSCTextScroll_Timer() {
  MainForm& H = Hub();
  MainWindow().tmrSCTextScroll.SetInterval(300);
  H.SCTextPos++;
  if (H.SCTextPos > H.SCTextLen)
    SetSCTextVisible(false);
  else
    DrawSCText(H.SCTextPos);
}
