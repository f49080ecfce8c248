#pragma once
// The internal window that lists the MIDI messages the engine handles: its control models, its
// geometry and its two persistent images (the window's own, holding the painted headings, and the
// message picture the rows scroll through). The models live for the whole run; the Qt view exists
// only while the window is shown.
#include <QImage>
#include <cstdint>
#include <string>

#include "platform/controls/Form.h"

// A line control: drawn into the window's image by DrawSDIMMStatics (the heading lines) or shown as
// it stands (the separators).
struct FormLine {
  int X1, Y1, X2, Y2;
  int32_t Colour;
};

class MessageWindowModel : public ctl::Form {
 public:
  MessageWindowModel();

  ctl::Label& lblHeadPos;
  ctl::Label& lblHeadRaw;
  ctl::Label& lblHeadMeaning;
  ctl::Label& lblHeadPosTime;
  ctl::Label& lblHeadPosEventIndex;
  ctl::Label& lblHeadData1;
  ctl::Label& lblHeadData2;
  ctl::Label& lblHeadMsg;
  ctl::Label& lblHeadMIDIChan;
  ctl::Label& lblHeadAction;
  ctl::CheckBox& chkColourText;
  ctl::CheckBox& chkLogText;
  ctl::CheckBox& chkShowNoteMessages;
  ctl::PictureBox& picMessages;
  ctl::Label& LabelNLPosTime;
  ctl::Label& LabelNLPosEventIndex;
  ctl::Label& LabelNLData1;
  ctl::Label& LabelNLData2;
  ctl::Label& LabelNLMsg;
  ctl::Label& LabelNLMIDIChan;
  ctl::Label& LabelNLAction;
  ctl::Label& LabelGetWidth;

  FormLine LnHead[3];
  bool LnHeadVisible[3] = {true, true, true};
  FormLine LnSeparator[3];

  // Inner (client) size and window state (0 normal, 1 minimised, 2 maximised). The view reports what
  // the user does; Resize follows.
  int ScaleWidth() const { return scaleWidth_; }
  int ScaleHeight() const { return scaleHeight_; }
  int WindowState() const { return windowState_; }
  void SetWindowState(int state);
  // The user resized the window to this inner size (the view's call): the outer size follows.
  void UserResize(int innerWidth, int innerHeight);
  // Code sets the outer width (as the resize handler does).
  void SetOuterWidth(int width);

  // The window's own persistent image (headings and heading lines).
  QImage FormImage;
  // The message picture's persistent image, its current text colour and font family.
  QImage PicImage;
  int32_t PicTextColour = 0xFFFFFF;
  std::string PicFontName;

 private:
  int scaleWidth_ = 0;
  int scaleHeight_ = 0;
  int windowState_ = 0;
};

// Border widths of the platform's sizeable window, as the outer size counts them.
inline constexpr int kSizeableFrameWidth = 8;
inline constexpr int kSizeableFrameHeight = 31;

MessageWindowModel& MessageWindow();
// nullptr while the program runs invisible (no window is ever made then).
ctl::Form* DebugMIDIMessagesFormModel();
void ResetMessageWindowForTests();

void ShowDebugMIDIMessagesForm(bool Visible);
// After a file load: the picture cleared.
void ClearDebugMIDIMessagesForm();
void GetDebugMIDIMessagesFormInnerSize(int32_t& NewWidth, int32_t& NewHeight);
void SetSDIMMFormSize(int32_t NewWidth, int32_t NewHeight);
void DrawSDIMMStatics();
// The column rectangles of the rows, from the hidden template labels.
void SetUpSDIMMColumnRects();
void SetMessagePictureTextColour(int32_t Colour);

// Draws what is queued (once per frame) and one entry.
void DrawSDIQMessages();
void DrawSDIQRow(int32_t Index);
