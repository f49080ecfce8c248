#pragma once
// The internal window that lists the MIDI messages the engine handles: its control models, its
// geometry and its two persistent images (the window's own, holding the painted headings, and the
// message picture the rows scroll through). The models live for the whole run; the Qt view exists
// only while the window is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Form.h"
#include "platform/qtview/Gdi.h"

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

  std::vector<ctl::Line*> LnHead;       // drawn into the window's picture by DrawSDIMMStatics
  std::vector<ctl::Line*> LnSeparator;  // stay line controls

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

  // The window's own persistent picture (the headings and heading lines painted into it).
  gdi::Picture FormPicture;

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
