#include "ui/main/MessageWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QFontMetrics>

#include "config/SettingsForm.h"
#include "core/NumberText.h"
#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "ui/main/MessageQueue.h"
#include "ui/main/MessageWindowView.h"

namespace {

constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 560;
constexpr int kAlignRight = 1;
constexpr int kAlignCentre = 2;

ctl::Label& Heading(ctl::Form& f, const char* name, const char* caption, int x, int y, int w, int h, bool bold) {
  auto& l = f.Add<ctl::Label>(name);
  l.SetCaption(caption);
  l.Move(x, y, w, h);
  l.SetForeColor(0xFFFFFF);
  l.SetFontName("MS Sans Serif");
  l.SetFontBold(bold);
  l.SetAlignment(kAlignCentre);
  return l;
}

ctl::Line& LineControl(ctl::Form& f, const char* name, int index, int x1, int y, int x2, int32_t colour) {
  auto& l = f.Add<ctl::Line>(name, index);
  l.SetPoints(x1, y, x2, y);
  l.SetBorderColor(colour);
  return l;
}

ctl::Label& Template(ctl::Form& f, const char* name, const char* caption, int x, int w) {
  auto& l = f.Add<ctl::Label>(name);
  l.SetCaption(caption);
  l.Move(x, 16, w, 17);
  l.SetVisible(false);
  return l;
}

ctl::CheckBox& Option(ctl::Form& f, const char* name, const char* caption, int x, int y, int w, int value,
                      const char* tip) {
  auto& c = f.Add<ctl::CheckBox>(name);
  c.SetCaption(caption);
  c.Move(x, y, w, 17);
  c.SetValue(value);
  c.SetToolTipText(tip);
  c.SetForeColor(0xFFFFFF);
  c.SetBackColor(0);
  return c;
}

GUIRect GetLabelRect(const ctl::Control& label) {
  return {label.Left(), label.Top(), label.Left() + label.Width(), label.Top() + label.Height()};
}

// Paints a label's caption into the window's picture as the label shows it, and hides the label.
void DrawLabelOnForm(ctl::Label& label, gdi::Picture& form) {
  QFont font(QString::fromStdString(label.FontName()));
  font.setPixelSize(std::max(1, static_cast<int>(std::lrint(label.FontSize() * 96.0 / 72.0))));
  font.setBold(label.FontBold());
  // Without smoothing the bold face at this size keeps strokes one pixel wide and looks like the normal
  // one. The classic dialog font's bold strikes each letter again a pixel to the right, a pixel wider
  // apart; a caption that would no longer fit its box keeps the normal spacing.
  if (label.FontBold()) {
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    if (QFontMetrics(spaced).horizontalAdvance(QString::fromStdString(label.Caption())) < label.Width()) font = spaced;
  }
  form.SetFont(font);
  const unsigned align = label.Alignment() == kAlignRight    ? gdi::DT_RIGHT
                         : label.Alignment() == kAlignCentre ? gdi::DT_CENTER
                                                             : gdi::DT_LEFT;
  gdi::RECT r{label.Left(), label.Top(), label.Left() + label.Width(), label.Top() + label.Height()};
  form.DrawText(label.Caption(), r, align | gdi::DT_WORDBREAK);
  if (label.FontBold()) {
    gdi::RECT right{r.Left + 1, r.Top, r.Right + 1, r.Bottom};
    form.DrawText(label.Caption(), right, align | gdi::DT_WORDBREAK);
  }
  label.SetVisible(false);
}

void DrawLineOnForm(ctl::Line& line, gdi::Picture& form) {
  const gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, static_cast<gdi::COLORREF>(line.BorderColor()));
  const gdi::HGDIOBJ old = form.SelectObject(pen);
  form.MoveToEx(line.X1(), line.Y1());
  form.LineTo(line.X2(), line.Y2());
  form.SelectObject(old);
  gdi::DeleteObject(pen);
  line.SetVisible(false);
}

std::unique_ptr<MessageWindowModel>& Holder() {
  static std::unique_ptr<MessageWindowModel> holder;
  return holder;
}

// The load steps: the ticks the boxes start with take effect through the check boxes' own handlers.
void FormLoad(MessageWindowModel& w) {
  MainForm& H = Hub();
  H.SDIMMLoadWidth = w.Width();
  H.SDIMMLoadScaleWidth = w.ScaleWidth();
  SetUpSDIMMColumnRects();
  w.chkColourText.Click();
  w.chkLogText.Click();
  w.chkShowNoteMessages.Click();
}

void FormResize(MessageWindowModel& w) {
  MainForm& H = Hub();
  if (w.WindowState() == 0 && H.SDIMMLoadWidth > 0 && w.Width() != H.SDIMMLoadWidth) w.SetOuterWidth(H.SDIMMLoadWidth);
  if (w.ScaleHeight() > w.picMessages.Top()) {
    w.picMessages.SetHeight(w.ScaleHeight() - w.picMessages.Top());
    SetSDIMMFormSize(H.SDIMMLoadScaleWidth, w.ScaleHeight());
  }
}

}  // namespace

MessageWindowModel::MessageWindowModel()
    : ctl::Form("DebugMIDIMessagesForm"),
      lblHeadPos(Heading(*this, "lblHeadPos", "Playback Position", 0, 8, 113, 17, true)),
      lblHeadRaw(Heading(*this, "lblHeadRaw", "Raw Message", 120, 8, 113, 17, true)),
      lblHeadMeaning(Heading(*this, "lblHeadMeaning", "Interpreted Meaning", 240, 8, 561, 17, true)),
      lblHeadPosTime(Heading(*this, "lblHeadPosTime", "Time", 0, 40, 57, 33, false)),
      lblHeadPosEventIndex(Heading(*this, "lblHeadPosEventIndex", " Event  Index ", 56, 40, 57, 33, false)),
      lblHeadData1(Heading(*this, "lblHeadData1", "  Data   1", 112, 40, 41, 33, false)),
      lblHeadData2(Heading(*this, "lblHeadData2", "  Data   2", 152, 40, 41, 33, false)),
      lblHeadMsg(Heading(*this, "lblHeadMsg", "Msg", 192, 40, 41, 33, false)),
      lblHeadMIDIChan(Heading(*this, "lblHeadMIDIChan", "  MIDI   chan #", 232, 40, 57, 33, false)),
      lblHeadAction(Heading(*this, "lblHeadAction", "Action", 288, 40, 121, 33, false)),
      chkColourText(Option(*this, "chkColourText", "Colour text by message type", 632, 36, 161, ctl::vbChecked,
                           "Unticking this will cause all text to be shown in white.")),
      chkLogText(Option(*this, "chkLogText", "Send text to log file", 496, 52, 127, ctl::vbUnchecked,
                        "This can cause slowdowns if program is running from a slow drive, e.g. memory stick.")),
      chkShowNoteMessages(Option(*this, "chkShowNoteMessages", "Show Note On/Off messages", 632, 52, 161,
                                 ctl::vbChecked,
                                 "Unticking this causes only control changes, pitch-bends and data entry to be "
                                 "shown.")),
      picMessages(Add<ctl::PictureBox>("picMessages")),
      LabelNLPosTime(Template(*this, "LabelNLPosTime", "00:00.00", 8, 49)),
      LabelNLPosEventIndex(Template(*this, "LabelNLPosEventIndex", "999999", 56, 41)),
      LabelNLData1(Template(*this, "LabelNLData1", "15", 120, 25)),
      LabelNLData2(Template(*this, "LabelNLData2", "64", 160, 25)),
      LabelNLMsg(Template(*this, "LabelNLMsg", "102", 200, 25)),
      LabelNLMIDIChan(Template(*this, "LabelNLMIDIChan", "15", 248, 17)),
      LabelNLAction(Template(*this, "LabelNLAction", "Set Channel Aftertouch", 288, 513)),
      LabelGetWidth(Add<ctl::Label>("LabelGetWidth")),
      FormPicture(kDesignWidth - kSizeableFrameWidth, kDesignHeight - kSizeableFrameHeight) {
  const int lineX[3][2] = {{120, 232}, {240, 800}, {0, 112}};
  for (int i = 0; i < 3; i++) {
    LnHead.push_back(&LineControl(*this, "LnHead", i, lineX[i][0], 32, lineX[i][1], 0xFFFFFF));
    LnSeparator.push_back(&LineControl(*this, "LnSeparator", i, lineX[i][0], 72, lineX[i][1], 0x404040));
  }
  SetCaption("Internal: MIDI Messages");
  Move(0, 0, kDesignWidth, kDesignHeight);
  scaleWidth_ = kDesignWidth - kSizeableFrameWidth;
  scaleHeight_ = kDesignHeight - kSizeableFrameHeight;
  picMessages.Move(0, 73, 801, 488);
  picMessages.SetAutoRedraw(true);
  picMessages.SetBorderStyle(0);
  picMessages.SetBackColor(0);
  picMessages.SetForeColor(0xFFFFFF);
  LabelGetWidth.Move(440, 40, 0, 17);
  LabelGetWidth.SetCaption("Width");
  LabelGetWidth.SetVisible(false);
  // the template's six digits make the index column wide enough for any index shown whole
  LabelNLPosEventIndex.SetAlignment(kAlignRight);
  chkColourText.Click = [this] { SetSDIQUsingColour(chkColourText.Value() == ctl::vbChecked); };
  chkLogText.Click = [this] { SetSDIQLogText(chkLogText.Value() == ctl::vbChecked); };
  chkShowNoteMessages.Click = [this] { SetSDIQShowNotes(chkShowNoteMessages.Value() == ctl::vbChecked); };
  Resize = [this] { FormResize(*this); };
  Unload = [this](int& Cancel) {
    Cancel = 1;
    SetVisible(false);
    SF().Cbo("cbGUIDebugTrans").SetListIndex(0);
  };
  FormPicture.SetTextColor(0xFFFFFF);
}

void MessageWindowModel::SetWindowState(int state) {
  if (state == windowState_) return;
  windowState_ = state;
  if (Resize) Resize();
}

void MessageWindowModel::UserResize(int innerWidth, int innerHeight) {
  if (innerWidth == scaleWidth_ && innerHeight == scaleHeight_) return;
  scaleWidth_ = innerWidth;
  scaleHeight_ = innerHeight;
  Move(Left(), Top(), innerWidth + kSizeableFrameWidth, innerHeight + kSizeableFrameHeight);
  if (Resize) Resize();
}

void MessageWindowModel::SetOuterWidth(int width) {
  scaleWidth_ = width - kSizeableFrameWidth;
  Move(Left(), Top(), width, Height());
}

MessageWindowModel& MessageWindow() {
  auto& h = Holder();
  if (!h) {
    h = std::make_unique<MessageWindowModel>();
    FormLoad(*h);
  }
  return *h;
}

ctl::Form* DebugMIDIMessagesFormModel() { return Hub().RunningInvisible ? nullptr : &MessageWindow(); }

void ResetMessageWindowForTests() {
  CloseMessageWindowView();
  Holder().reset();
}

void ShowDebugMIDIMessagesForm(bool Visible) {
  if (Hub().RunningInvisible) return;
  MessageWindowModel& w = MessageWindow();
  w.SetVisible(Visible);
  ShowMessageWindowView(Visible);
}

void ClearDebugMIDIMessagesForm() {
  if (Hub().RunningInvisible) return;
  MessageWindowModel& w = MessageWindow();
  gdi::PictureOf(w.picMessages).Cls();
  w.picMessages.RefreshPicture();
}

void GetDebugMIDIMessagesFormInnerSize(int32_t& NewWidth, int32_t& NewHeight) {
  if (Hub().RunningInvisible) {
    NewWidth = NewHeight = 0;
    return;
  }
  NewWidth = MessageWindow().ScaleWidth();
  NewHeight = MessageWindow().ScaleHeight();
}

void SetSDIMMFormSize(int32_t NewWidth, int32_t NewHeight) {
  MainForm& H = Hub();
  if (H.RunningInvisible) return;
  MessageWindowModel& w = MessageWindow();
  H.SDIMMTopY = w.LabelNLPosTime.Top();
  H.SDIMMScrollWidth = NewWidth;
  H.SDIMMScrollHeight = NewHeight - H.SDIMMTopY;
  // whole rows of 12 px below the newest one, plus the newest; none in a window with no room
  H.SDIMMRowCount = H.SDIMMScrollHeight < 0 ? 0 : H.SDIMMScrollHeight / 12 + 1;
  gdi::PictureOf(w.picMessages).SetFontName("MS Gothic");
}

void SetUpSDIMMColumnRects() {
  if (Hub().RunningInvisible) return;
  MessageWindowModel& w = MessageWindow();
  const ctl::Label* templates[7] = {&w.LabelNLPosTime, &w.LabelNLPosEventIndex, &w.LabelNLData1, &w.LabelNLData2,
                                    &w.LabelNLMsg,     &w.LabelNLMIDIChan,      &w.LabelNLAction};
  for (size_t i = 0; i < 7; i++) Hub().SDIMMColumnRect[i] = GetLabelRect(*templates[i]);
}

void DrawSDIMMStatics() {
  if (Hub().RunningInvisible) return;
  MessageWindowModel& w = MessageWindow();
  w.FormPicture.Resize(std::max(1, w.ScaleWidth()), std::max(1, w.ScaleHeight()));
  w.FormPicture.Cls();
  for (ctl::Label* l : {&w.lblHeadPos, &w.lblHeadRaw, &w.lblHeadMeaning, &w.lblHeadPosTime, &w.lblHeadPosEventIndex,
                        &w.lblHeadData1, &w.lblHeadData2, &w.lblHeadMsg, &w.lblHeadMIDIChan, &w.lblHeadAction})
    DrawLabelOnForm(*l, w.FormPicture);
  for (ctl::Line* line : w.LnHead) DrawLineOnForm(*line, w.FormPicture);
  RefreshMessageWindowView();
  SetSDIMMFormSize(w.ScaleWidth(), w.ScaleHeight());
}

void SetMessagePictureTextColour(int32_t Colour) {
  if (Hub().RunningInvisible) return;
  gdi::PictureOf(MessageWindow().picMessages).SetTextColor(static_cast<gdi::COLORREF>(Colour));
}

void DrawSDIQRow(int32_t Index) {
  MainForm& H = Hub();
  gdi::Picture& pic = gdi::PictureOf(MessageWindow().picMessages);
  // every earlier row moves 12 px down; the blank strip above the newest row clears its place
  gdi::BitBlt(pic, 0, H.SDIMMTopY, H.SDIMMScrollWidth, H.SDIMMScrollHeight, pic, 0, H.SDIMMTopY - 12);
  const SDIQEntry& e = H.SDIQ[static_cast<size_t>(Index)];
  if (H.SDIQUsingColour) pic.SetTextColor(static_cast<gdi::COLORREF>(e.Colour));
  const SDIQRowTexts t = SDIQRowText(Index);
  for (size_t i = 0; i < 7; i++) {
    const GUIRect& c = H.SDIMMColumnRect[i];
    gdi::RECT r{c.Left, c.Top, c.Right, c.Bottom};
    // the six numeric fields right-aligned; nothing clipped, "&" drawn as it stands
    const unsigned align = i < 6 ? gdi::DT_RIGHT : gdi::DT_LEFT;
    pic.DrawText(t.Fields[i], r, align | gdi::DT_NOCLIP | gdi::DT_NOPREFIX | gdi::DT_SINGLELINE);
  }
}

void DrawSDIQMessages() {
  MainForm& H = Hub();
  if (H.RunningInvisible) return;
  if (H.SDIQCount > H.SDIMMRowCount) {
    H.SDIQReadIndex = H.SDIQWriteIndex - H.SDIMMRowCount;
    if (H.SDIQReadIndex < 0) H.SDIQReadIndex += kSDIQSize;
    H.SDIQCount = H.SDIMMRowCount;
  }
  const int32_t rows = H.SDIQCount;
  // a pass nested inside this one (through the events run between rows) may have drawn them already
  for (int32_t n = 0; n < rows && H.SDIQCount > 0; n++) {
    DrawSDIQRow(H.SDIQReadIndex);
    RunPendingEvents();
    H.SDIQReadIndex = H.SDIQReadIndex >= kSDIQSize - 1 ? 0 : H.SDIQReadIndex + 1;
    H.SDIQCount--;
  }
  MessageWindow().picMessages.RefreshPicture();
}
