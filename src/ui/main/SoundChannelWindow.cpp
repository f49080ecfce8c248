#include "ui/main/SoundChannelWindow.h"

#include <memory>

#include "config/SettingsForm.h"
#include "core/NumberText.h"
#include "core/StatusLine.h"
#include "engine/MidiText.h"
#include "engine/SynthMixer.h"
#include "hub/MainForm.h"
#include "platform/qtview/ControlViews.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/NumberStrings.h"
#include "ui/main/Skin.h"
#include "ui/main/SoundChannelWindowView.h"
#include "platform/qtview/Gdi.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGrey = 0xA0A0A0;
constexpr int32_t kDarkGrey = 0x404040;
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCentre = 2;

int RowTop(int r) { return 80 + 16 * r + 8 * (r / 4); }

struct Column {
  std::vector<ctl::Label*> SoundChannelWindowModel::*Array;
  const char* Name;
  int X, Width, Align;
  int32_t Colour;
};

const Column kSoundColumns[] = {
    {&SoundChannelWindowModel::lblInUse, "lblInUse", 30, 33, kAlignCentre, kWhite},
    {&SoundChannelWindowModel::lblVol, "lblVol", 64, 17, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblPan, "lblPan", 88, 33, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblOscType, "lblOscType", 128, 40, kAlignLeft, kWhite},
    {&SoundChannelWindowModel::lblOscFreq, "lblOscFreq", 168, 33, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblSampleRate, "lblSampleRate", 208, 41, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblFilterFreq, "lblFilterFreq", 256, 33, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDINote, "lblMIDINote", 296, 33, kAlignLeft, kWhite},
};

const Column kMIDIColumns[] = {
    {&SoundChannelWindowModel::lblMIDIPoly, "lblMIDIPoly", 484, 17, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIInstProg, "lblMIDIInstProg", 512, 17, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDISustPed, "lblMIDISustPed", 536, 17, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIVol, "lblMIDIVol", 568, 17, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIExp, "lblMIDIExp", 592, 17, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIPan, "lblMIDIPan", 616, 17, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIMod, "lblMIDIMod", 640, 17, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIPitchBend, "lblMIDIPitchBend", 664, 33, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIPitchSens, "lblMIDIPitchSens", 697, 33, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIPorta, "lblMIDIPorta", 732, 25, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIReverb, "lblMIDIReverb", 768, 17, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIChorus, "lblMIDIChorus", 792, 17, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIFilterFreq, "lblMIDIFilterFreq", 816, 17, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIFilterReso, "lblMIDIFilterReso", 840, 17, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDITimeAtt, "lblMIDITimeAtt", 864, 18, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDITimeDec, "lblMIDITimeDec", 888, 18, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDITimeRel, "lblMIDITimeRel", 912, 18, kAlignRight, kGrey},
    {&SoundChannelWindowModel::lblMIDIVibDepth, "lblMIDIVibDepth", 936, 18, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIVibSpeed, "lblMIDIVibSpeed", 960, 18, kAlignRight, kWhite},
    {&SoundChannelWindowModel::lblMIDIVibDelay, "lblMIDIVibDelay", 984, 18, kAlignRight, kWhite},
};

struct Heading {
  const char* Caption;
  int X, Y, Width, Height;
  bool Bold;
};

const Heading kHeadings[] = {
    {"Sound Channels", 0, 8, 337, 20, true},   {"MIDI Channels", 448, 8, 553, 20, true},
    {"Chan #", 0, 40, 25, 33, false},         {"Note Env ", 30, 40, 33, 33, false},
    {"Vol (%) ", 64, 40, 25, 33, false},      {"Pan (%) ", 88, 40, 33, 33, false},
    {"Oscillator:", 128, 40, 73, 17, false},  {"Wave", 128, 56, 40, 17, false},
    {"Freq", 168, 56, 33, 17, false},         {"Sample Rate ", 208, 40, 41, 33, false},
    {"LPF Freq ", 256, 40, 33, 33, false},    {"MIDI Note ", 296, 40, 33, 33, false},
    {"Chan #", 448, 40, 25, 33, false},       {"Poly", 484, 40, 25, 17, false},
    {"Prog Num ", 512, 40, 25, 33, false},    {"Sust Ped ", 536, 40, 25, 33, false},
    {"Vol", 568, 40, 25, 17, false},          {"Exp", 592, 40, 25, 17, false},
    {"Pan", 616, 40, 25, 17, false},          {"Mod", 640, 40, 25, 17, false},
    {"Pitch Bend ", 664, 40, 33, 33, false},  {"PB Sens ", 697, 40, 33, 33, false},
    {"Ptm (ms) ", 732, 40, 33, 33, false},    {"Rvb", 768, 40, 25, 17, false},
    {"Chr", 792, 40, 25, 17, false},          {"Filter:", 816, 40, 48, 17, false},
    {"Cut", 816, 53, 25, 17, false},          {"Res", 840, 53, 25, 17, false},
    {"Envelope:", 864, 40, 72, 17, false},    {"Att", 864, 53, 18, 17, false},
    {"Dec", 888, 53, 18, 17, false},          {"Rel", 912, 53, 18, 17, false},
    {"Vibrato:", 936, 40, 66, 17, false},     {"Dep", 936, 53, 18, 17, false},
    {"Spd", 960, 53, 18, 17, false},          {"Del", 984, 53, 18, 17, false},
};

ctl::Label& RowLabel(ctl::Form& f, const char* name, int index, int x, int y, int w, int align, int32_t colour,
                     const std::string& caption) {
  auto& l = f.Add<ctl::Label>(name, index);
  l.Move(x, y, w, 17);
  l.SetFontName("MS Sans Serif");
  l.SetAlignment(align);
  l.SetForeColor(colour);
  l.SetCaption(caption);
  return l;
}

ctl::Line& LineControl(ctl::Form& f, const char* name, int index, int x1, int y1, int x2, int y2, int32_t colour) {
  auto& l = f.Add<ctl::Line>(name, index);
  l.SetPoints(x1, y1, x2, y2);
  l.SetBorderColor(colour);
  return l;
}

std::unique_ptr<SoundChannelWindowModel>& Holder() {
  static std::unique_ptr<SoundChannelWindowModel> holder;
  return holder;
}

std::string WholeText(double v) { return std::to_string(RoundToLong(v)); }

// The load steps: where the join lines start and end, and the channel numbers in their colours.
void FormLoad(SoundChannelWindowModel& w) {
  MainForm& H = Hub();
  H.JoinStartX = static_cast<float>(w.lblMIDINote[0]->Left() + w.lblMIDINote[0]->Width());
  H.JoinEndX = static_cast<float>(w.lblMIDIChanNum[0]->Left());
  for (int r = 0; r < kDebugSCRows; r++) H.SoundRowY[static_cast<size_t>(r)] = static_cast<float>(w.lblMIDINote[static_cast<size_t>(r)]->Top() + 4);
  for (int m = 0; m < 16; m++) {
    H.MIDIRowY[static_cast<size_t>(m)] = static_cast<float>(w.lblMIDIChanNum[static_cast<size_t>(m)]->Top() + 4);
    H.JoinX[static_cast<size_t>(m)] = H.JoinEndX - 8.0f - static_cast<float>(15 - m) * 6.74f;
  }
  SetUpLineCol();
  for (int m = 0; m < 16; m++) w.lblMIDIChanNum[static_cast<size_t>(m)]->SetForeColor(GetLineCol(static_cast<uint8_t>(m)));
}

void SetRowIdle(SoundChannelWindowModel& w, int r) {
  const auto row = w.SoundRow(r);
  row[0]->SetCaption("Off");
  for (size_t i = 1; i < row.size(); i++) row[i]->SetCaption("-");
  w.ShownNote[static_cast<size_t>(r)] = 255;
}

void UpdateSoundRows(SoundChannelWindowModel& w, bool yield) {
  MainForm& H = Hub();
  const int32_t last = std::min<int32_t>(H.MaxOscIndex, kDebugSCRows - 1);
  const SCState& sc = H.SC;
  for (int32_t r = 0; r <= last && static_cast<size_t>(r) < sc.Held.size(); r++) {
    const size_t v = static_cast<size_t>(r);
    const bool held = sc.Held[v] != 0;
    const bool releasing = !held && sc.Releasing[v] != 0;
    if (!held && !releasing) {
      if (JoinLine(r, 255)) SetRowIdle(w, r);
      continue;
    }
    const char* phase = held ? (sc.InAttack[v] ? "Att" : sc.InDecay[v] ? "Dec" : "Sus") : "Rel";
    const auto row = w.SoundRow(r);
    row[0]->SetCaption(phase);
    const uint8_t chan = static_cast<uint8_t>(sc.Chan[v] & 15);
    const bool joinChanged = JoinLine(r, chan);
    // a voice that moved straight to another note on the same channel shows its new note too
    if (joinChanged || w.ShownNote[v] != sc.MIDINote[v]) {
      w.ShownNote[v] = sc.MIDINote[v];
      row[7]->SetCaption(H.MIDINoteName[sc.MIDINote[v] & 127]);
      const int32_t k = RoundToLong(SynthMixer().DSPGetParameter(sc.FMODOscID[v], 0));
      row[3]->SetCaption(k >= 0 && k < 6 ? H.OscWaveNames[static_cast<size_t>(k)] : std::string("-"));
      row[4]->SetCaption(WholeText(sc.OscRate[v]));
    }
    const float audibility = SynthMixer().ChannelGetAudibility(sc.FMODChanID[v]);
    row[1]->SetCaption(WholeText(1000.0 * audibility * H.MIDIChan[chan].Vol));
    const float pan = SynthMixer().ChannelGetPan(sc.FMODChanID[v]);
    if (pan > 0.01f)
      row[2]->SetCaption(WholeText(100.0 * pan) + " R");
    else if (pan < -0.01f)
      row[2]->SetCaption(WholeText(-100.0 * pan) + " L");
    else
      row[2]->SetCaption("C");
    row[5]->SetCaption(WholeText(SynthMixer().ChannelGetFrequency(sc.FMODChanID[v])));
    if (sc.FMODFiltLowID[v] != 0) {
      row[6]->SetCaption(WholeText(SynthMixer().DSPGetParameter(sc.FMODFiltLowID[v], 0)));
    } else {
      row[6]->SetCaption("-");
    }
    if (yield) RunPendingEvents();
  }
}

std::string BendRangeText(float octaves) {
  std::string text = FormatFixed(12.0 * octaves, 1);
  const size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, Hub().LocaleDecimal);
  return text;
}

void UpdateMIDIRows(SoundChannelWindowModel& w, bool yield) {
  MainForm& H = Hub();
  for (size_t m = 0; m < 16; m++) {
    const MIDIChanState& c = H.MIDIChan[m];
    const MIDIChanChangedFlags& f = c.Redraw;
    w.lblMIDIPoly[m]->SetCaption(NumText3(c.NotesOn));
    if (f.ProgNum) w.lblMIDIInstProg[m]->SetCaption(NumText3(c.ProgNum));
    if (f.Sustain) w.lblMIDISustPed[m]->SetCaption(c.Sustain ? "On" : "Off");
    if (f.Vol) w.lblMIDIVol[m]->SetCaption(WholeText(127.0 * c.Vol01));
    if (f.Expr) w.lblMIDIExp[m]->SetCaption(WholeText(127.0 * c.Expr01));
    if (f.Pan) w.lblMIDIPan[m]->SetCaption(WholeText(63.5 * (c.Pan + 1.0)));
    if (f.ModWheel) w.lblMIDIMod[m]->SetCaption(NumText3(c.ModWheel));
    if (f.Bend) w.lblMIDIPitchBend[m]->SetCaption(WholeText(8192.0 * c.BendPos));
    if (f.BendRange) w.lblMIDIPitchSens[m]->SetCaption(BendRangeText(c.BendRange));
    if (f.Porta) {
      w.lblMIDIPorta[m]->SetCaption(c.PortaRate > 0 ? WholeText(10000.0 / c.PortaRate) : std::string("-"));
      w.lblMIDIPorta[m]->SetForeColor(c.PortaOnce ? 0xFF8D48 : c.PortaOn ? 0x0000FF : kWhite);
    }
    if (f.Reverb) w.lblMIDIReverb[m]->SetCaption(WholeText(127.0 * c.Reverb));
    if (f.Chorus) w.lblMIDIChorus[m]->SetCaption(WholeText(127.0 * c.Chorus));
    if (f.Cutoff) w.lblMIDIFilterFreq[m]->SetCaption(NumText3(c.CutoffCC));
    if (f.Resonance) w.lblMIDIFilterReso[m]->SetCaption(WholeText(127.0 * c.Resonance));
    if (f.Attack) w.lblMIDITimeAtt[m]->SetCaption(CCOffsetText(c.AttackCC));
    if (f.Decay) w.lblMIDITimeDec[m]->SetCaption(CCOffsetText(c.DecayCC));
    if (f.Release) w.lblMIDITimeRel[m]->SetCaption(CCOffsetText(c.ReleaseCC));
    if (f.VibDepth) w.lblMIDIVibDepth[m]->SetCaption(CCOffsetText(c.VibDepthCC));
    if (f.VibRate) w.lblMIDIVibSpeed[m]->SetCaption(CCOffsetText(c.VibRateCC));
    if (f.VibDelay) w.lblMIDIVibDelay[m]->SetCaption(CCOffsetText(c.VibDelayCC));
    if (yield) RunPendingEvents();
  }
}

}  // namespace

SoundChannelWindowModel::SoundChannelWindowModel()
    : ctl::Form("DebugSCForm"), picSysMode(Add<ctl::PictureBox>("picSysMode")) {
  SetCaption("Internal: Sound + MIDI Channels");
  Move(0, 0, kDebugSCOuterWidth, kDebugSCOuterHeight);
  for (const Heading& h : kHeadings) {
    auto& l = Add<ctl::Label>(std::string("LabelHead") + std::to_string(&h - kHeadings), -1);
    l.SetCaption(h.Caption);
    l.Move(h.X, h.Y, h.Width, h.Height);
    l.SetFontName("MS Sans Serif");
    l.SetFontBold(h.Bold);
    if (h.Bold) l.SetFontSize(12);
    l.SetForeColor(kWhite);
    l.SetAlignment(h.Bold ? kAlignLeft : kAlignCentre);
  }
  auto& sys = Add<ctl::Label>("LabelSysMode");
  sys.SetCaption("System mode: ");
  sys.SetFontName("MS Sans Serif");
  sys.Move(904, 496, 80, 17);  // ends where the mode picture begins
  sys.SetAlignment(kAlignRight);
  sys.SetForeColor(kWhite);
  picSysMode.Move(984, 498, 16, 11);
  picSysMode.SetBackColor(kDarkGrey);
  picSysMode.SetBorderStyle(0);
  picSysMode.SetAutoRedraw(true);

  for (int r = 0; r < kDebugSCRows; r++) {
    lblChanNum.push_back(&RowLabel(*this, "lblChanNum", r, 0, RowTop(r), 17, kAlignRight, kWhite, std::to_string(r)));
    for (const Column& c : kSoundColumns)
      (this->*c.Array).push_back(&RowLabel(*this, c.Name, r, c.X, RowTop(r), c.Width, c.Align, c.Colour, "-"));
    lblInUse.back()->SetCaption("Off");
    lblMIDINote.back()->SetBackColor(0);
  }
  for (int m = 0; m < 16; m++) {
    lblMIDIChanNum.push_back(
        &RowLabel(*this, "lblMIDIChanNum", m, 448, RowTop(m), 17, kAlignRight, kWhite, std::to_string(m + 1)));
    for (const Column& c : kMIDIColumns)
      (this->*c.Array).push_back(&RowLabel(*this, c.Name, m, c.X, RowTop(m), c.Width, c.Align, c.Colour, ""));
  }
  LineControl(*this, "LnTitle", 0, 0, 32, 328, 32, kWhite);
  LineControl(*this, "LnTitle", 1, 448, 32, 1008, 32, kWhite);
  int sep = 0;
  for (int y : {72, 144, 216, 288, 360, 432}) LineControl(*this, "LnSeparator", sep++, 0, y, 328, y, kDarkGrey);
  for (int y : {72, 144, 216, 288}) LineControl(*this, "LnSeparator", sep++, 448, y, 1008, y, kDarkGrey);
  for (int r = 0; r < kDebugSCRows; r++)
    for (auto* lines : {&LnLMIDI, &LnVMIDI, &LnRMIDI}) {
      const char* name = lines == &LnLMIDI ? "LnLMIDI" : lines == &LnVMIDI ? "LnVMIDI" : "LnRMIDI";
      ctl::Line& l = LineControl(*this, name, r, 0, 0, 0, 0, 0);
      l.SetBorderWidth(2);
      l.SetVisible(false);
      lines->push_back(&l);
    }
  ShownNote.fill(255);
  Unload = [this](int& Cancel) {
    Cancel = 1;
    SetVisible(false);
    SF().Cbo("cbGUIDebugTrans").SetListIndex(0);
  };
}

std::array<ctl::Label*, 8> SoundChannelWindowModel::SoundRow(int r) const {
  const size_t i = static_cast<size_t>(r);
  return {lblInUse[i], lblVol[i], lblPan[i], lblOscType[i], lblOscFreq[i], lblSampleRate[i], lblFilterFreq[i],
          lblMIDINote[i]};
}

SoundChannelWindowModel& SoundChannelWindow() {
  auto& h = Holder();
  if (!h) {
    h = std::make_unique<SoundChannelWindowModel>();
    FormLoad(*h);
  }
  return *h;
}

void ResetSoundChannelWindowForTests() {
  CloseSoundChannelWindowView();
  Holder().reset();
}

void ShowDebugSCForm(bool Visible) {
  if (Hub().RunningInvisible) return;
  SoundChannelWindow().SetVisible(Visible);
  ShowSoundChannelWindowView(Visible);
}

void SetDebugFormCaptions(const std::string& SCCaption, const std::string& MMCaption) {
  if (Hub().RunningInvisible) return;
  SoundChannelWindow().SetCaption(SCCaption);
  MessageWindow().SetCaption(MMCaption);
}

bool JoinLine(int32_t UsingFMODChan, uint8_t UsingMIDIChan) {
  MainForm& H = Hub();
  if (UsingFMODChan < 0 || UsingFMODChan >= kDebugSCRows) return false;
  const size_t r = static_cast<size_t>(UsingFMODChan);
  if (H.JoinedMIDIChan[r] == UsingMIDIChan) return false;
  SoundChannelWindowModel& w = SoundChannelWindow();
  ctl::Line* segments[3] = {w.LnLMIDI[r], w.LnVMIDI[r], w.LnRMIDI[r]};
  H.JoinedMIDIChan[r] = UsingMIDIChan;
  if (UsingMIDIChan > 15) {
    for (ctl::Line* l : segments) l->SetVisible(false);
    return true;
  }
  const auto px = [](float v) { return RoundToLong(v); };
  const int rowY = px(H.SoundRowY[r]);
  const int x = px(H.JoinX[UsingMIDIChan]);
  const int chanY = px(H.MIDIRowY[UsingMIDIChan]);
  segments[0]->SetPoints(px(H.JoinStartX), rowY, x, rowY);
  segments[1]->SetPoints(x, rowY, x, chanY);
  segments[2]->SetPoints(x, chanY, px(H.JoinEndX), chanY);
  for (ctl::Line* l : segments) {
    l->SetBorderColor(GetLineCol(UsingMIDIChan));
    l->SetVisible(true);
  }
  return true;
}

void ClearSoundChannels() {
  if (Hub().RunningInvisible) return;
  SoundChannelWindowModel& w = SoundChannelWindow();
  for (int r = 0; r < kDebugSCRows; r++) {
    SetRowIdle(w, r);
    JoinLine(r, 255);
  }
}

void UpdateDebugSC() {
  MainForm& H = Hub();
  if (H.RunningInvisible) return;
  const bool yield = H.UsingDoEventsInDI && H.UsingDoEvents;
  SoundChannelWindowModel& w = SoundChannelWindow();
  UpdateSoundRows(w, yield);
  UpdateMIDIRows(w, yield);
}

void DrawSysModePicture() {
  if (Hub().RunningInvisible) return;
  SoundChannelWindowModel& w = SoundChannelWindow();
  if (!w.Visible()) return;
  gdi::Picture& pic = gdi::PictureOf(w.picSysMode);
  // image 1 of the skin's list is GS, image 2 XG
  const size_t image = Hub().SysMode == 1 ? 1 : 0;
  if (const ctl::BitmapPtr& icon = SkinPictures().ilSysMode[image]) pic.DrawImage(0, 0, qtview::ToQImage(*icon));
  w.picSysMode.RefreshPicture();
}

void SetDebugNoteLabelColour(int32_t Index, uint32_t BackColour) {
  if (Hub().RunningInvisible || Index < 0 || Index >= kDebugSCRows) return;
  SoundChannelWindow().lblMIDINote[static_cast<size_t>(Index)]->SetBackColor(static_cast<int32_t>(BackColour));
}

void ResetDebugNoteColours() {
  if (Hub().RunningInvisible) return;
  for (ctl::Label* l : SoundChannelWindow().lblMIDINote) l->SetBackColor(0);
}
