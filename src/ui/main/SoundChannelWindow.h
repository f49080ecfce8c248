#pragma once
// The internal window that shows, row by row, what every voice ("sound channel") and every MIDI
// channel is doing. Its control models live for the whole run; the Qt view exists while it is shown.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Form.h"
#include "ui/main/UiState.h"

class SoundChannelWindowModel : public ctl::Form {
 public:
  SoundChannelWindowModel();

  // Sound-channel rows, 0 to 23.
  std::vector<ctl::Label*> lblChanNum, lblInUse, lblVol, lblPan, lblOscType, lblOscFreq, lblSampleRate,
      lblFilterFreq, lblMIDINote;
  // MIDI-channel rows, 0 to 15.
  std::vector<ctl::Label*> lblMIDIChanNum, lblMIDIPoly, lblMIDIInstProg, lblMIDISustPed, lblMIDIVol, lblMIDIExp,
      lblMIDIPan, lblMIDIMod, lblMIDIPitchBend, lblMIDIPitchSens, lblMIDIPorta, lblMIDIReverb, lblMIDIChorus,
      lblMIDIFilterFreq, lblMIDIFilterReso, lblMIDITimeAtt, lblMIDITimeDec, lblMIDITimeRel, lblMIDIVibDepth,
      lblMIDIVibSpeed, lblMIDIVibDelay;
  ctl::PictureBox& picSysMode;
  // The three segments that join each sound-channel row to its MIDI channel's row, 2 px wide.
  std::vector<ctl::Line*> LnLMIDI, LnVMIDI, LnRMIDI;
  // The note each sound-channel row shows (255 none), so that a voice moving to another note on the
  // same channel refreshes its texts.
  std::array<uint8_t, kDebugSCRows> ShownNote{};

  // Sound-channel value labels of a row, in column order (state, volume, pan, wave, rate, sample rate,
  // filter, note).
  std::array<ctl::Label*, 8> SoundRow(int r) const;
};

inline constexpr int kDebugSCOuterWidth = 1008;
inline constexpr int kDebugSCOuterHeight = 513;
// The inner area: the outer width less the 3-pixel border on each side, and tall enough for the last
// row and the system-mode picture at the bottom.
inline constexpr int kDebugSCInnerWidth = 1002;
inline constexpr int kDebugSCInnerHeight = 516;

SoundChannelWindowModel& SoundChannelWindow();
void ResetSoundChannelWindowForTests();

void ShowDebugSCForm(bool Visible);
void SetDebugFormCaptions(const std::string& SCCaption, const std::string& MMCaption);
// Joins sound-channel row r to MIDI channel m (255: none); True when the join changed.
bool JoinLine(int32_t UsingFMODChan, uint8_t UsingMIDIChan);
void ClearSoundChannels();
void UpdateDebugSC();
void DrawSysModePicture();
// Every note label's background back to black.
void ResetDebugNoteColours();
// The PC speaker marks the note it plays: background of note label Index (0..23) as 0xBBGGRR.
void SetDebugNoteLabelColour(int32_t Index, uint32_t BackColour);
