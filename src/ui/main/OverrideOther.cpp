#include "ui/main/OverrideOther.h"

#include <cmath>
#include <memory>
#include <string>

#include "config/SettingsInterface.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "engine/ChannelSetters.h"
#include "hub/MainForm.h"
#include "platform/qtview/ControlViews.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/ChannelOverrides.h"
#include "ui/main/OverrideOtherView.h"

namespace {

constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 0xFFFFFF;

std::unique_ptr<OverrideOtherForm>& Holder() {
  static std::unique_ptr<OverrideOtherForm> holder;
  return holder;
}

QImage LoadSliderPicture(const std::string& name) {
  const QImage picture = qtview::LoadPictureImage(GetProgramFolder() + "/image/" + name);
  if (picture.isNull()) LogText("WARNING: Slider picture '" + name + "' could not be loaded - using the plain look.");
  return picture;
}

// One column of the window: the reverb or the chorus sliders with their engine calls.
struct Column {
  std::array<ucSlider, 16>& (*Sliders)(OverrideOtherForm&);
  void (*MOEnable)(uint8_t, bool);
  void (*SetChan)(uint8_t, float, bool, bool);
  void (*RowEnable)(uint8_t, bool);
};

std::array<ucSlider, 16>& ReverbSliders(OverrideOtherForm& f) { return f.ucsReverb; }
std::array<ucSlider, 16>& ChorusSliders(OverrideOtherForm& f) { return f.ucsChorus; }
const Column kReverb{ReverbSliders, MOReverbEnable, SetMIDIChanReverb, ReverbMOEnable};
const Column kChorus{ChorusSliders, MOChorusEnable, SetMIDIChanChorus, ChorusMOEnable};

void ShowLook(ucSlider& s, int32_t look) {
  OverrideOtherForm& f = frmOverrideOther();
  s.SetRailImage(f.SliderRail[size_t(look)]);
  s.SetSliderImage(f.SliderTab[size_t(look)]);
}

void UpdateRow(const Column& col, uint8_t Index, float UsingVal01, bool UsingOverride) {
  OverrideOtherForm& f = frmOverrideOther();
  ucSlider& s = col.Sliders(f)[Index & 15];
  f.SelfUpdate = true;
  const double value = std::nearbyint(double(UsingVal01) * double(s.Max()));
  s.SetValue(int32_t(std::fmin(std::fmax(value, double(s.Min())), double(s.Max()))));
  col.RowEnable(Index, UsingOverride);
  f.SelfUpdate = false;
}

void RowEnable(const Column& col, uint8_t Index, bool EnableNow) {
  OverrideOtherForm& f = frmOverrideOther();
  ucSlider& s = col.Sliders(f)[Index & 15];
  const int32_t wanted = EnableNow ? 1 : 0;
  if (s.TagLong() != wanted) {
    s.SetTagLong(wanted);
    ShowLook(s, wanted);
  }
  if (f.SelfUpdate) return;
  if (!ShiftKeyDown()) {
    col.MOEnable(Index, EnableNow);
    return;
  }
  f.SelfUpdate = true;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    col.MOEnable(ch, EnableNow);
    col.RowEnable(ch, EnableNow);
  }
  f.SelfUpdate = false;
}

float SliderFraction(const ucSlider& s) { return float(s.Value()) / float(s.Max()); }

void SliderChanged(const Column& col, uint8_t Index) {
  OverrideOtherForm& f = frmOverrideOther();
  if (f.SelfUpdate) return;
  auto& sliders = col.Sliders(f);
  ucSlider& s = sliders[Index];
  if (!ShiftKeyDown() || f.AllRowsChange) {
    if (s.TagLong() == 0) col.RowEnable(Index, true);
    col.SetChan(Index, SliderFraction(s), true, true);
    return;
  }
  f.AllRowsChange = true;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    sliders[ch].SetValue(s.Value());
    if (sliders[ch].TagLong() == 0) col.RowEnable(ch, true);
    col.SetChan(ch, SliderFraction(sliders[ch]), true, true);
  }
  f.AllRowsChange = false;
}

void SliderMouseDown(const Column& col, uint8_t Index, int16_t Button, int16_t Shift) {
  if (Button == 2)
    col.RowEnable(Index, false);
  else if ((Shift & 4) != 0)
    col.RowEnable(Index, true);
}

void SetRowBackColour(uint8_t row, int32_t colour) {
  OverrideOtherForm& f = frmOverrideOther();
  f.RowBackColour[row] = colour;
  f.Get<ctl::Label>("lblChanNum", row).SetBackColor(colour);
  f.ucsReverb[row].SetBackColor(colour);
  f.ucsChorus[row].SetBackColor(colour);
}

void BuildRows() {
  OverrideOtherForm& f = frmOverrideOther();
  f.SelfUpdate = true;
  f.SliderTab = {LoadSliderPicture("slider_tab_n.ico"), LoadSliderPicture("slider_tab_mo.ico")};
  f.SliderRail = {LoadSliderPicture("slider_rail92_n.bmp"), LoadSliderPicture("slider_rail92_mo.bmp")};
  for (uint8_t n = 0; n < 16; ++n) {
    ctl::Label& label = f.Get<ctl::Label>("lblChanNum", n);
    label.SetCaption("\n      " + std::to_string(n + 1));
    label.SetForeColor(GetLineCol(n));
    label.Move(0, OverrideOtherForm::LabelTop(n), f.Width(), 32);
    for (ucSlider* s : {&f.ucsChorus[n], &f.ucsReverb[n]}) {
      s->SetRailStyle(99);
      ShowLook(*s, 0);
    }
  }
  f.RowsBuilt = true;
  f.SelfUpdate = false;
}

}  // namespace

OverrideOtherForm::OverrideOtherForm()
    : ctl::Form("frmOverrideOther"), tmrFadeSelected(Add<ctl::Timer>("tmrFadeSelected")) {
  SetCaption("Override Other Controls");
  Move(0, 0, 271, 513);
  const auto heading = [this](const char* name, const char* caption, int left, int top, int width, int32_t colour) {
    ctl::Label& l = Add<ctl::Label>(name);
    l.SetCaption(caption);
    l.Move(left, top, width, 17);
    l.SetForeColor(colour);
    l.SetBackColor(kBlack);
    l.SetBackStyle(1);
    l.SetAlignment(2);  // centred
  };
  heading("Label4", "Channel:", 0, 8, 57, kWhite);
  heading("Label2", "Chorus:", 64, 8, 97, kWhite);
  heading("Label3", "Reverb:", 168, 8, 97, kWhite);
  heading("Label1", "(Alt-click to lock without changing.)", 8, 496, 281, 0x808080);
  tmrFadeSelected.SetEnabled(false);
  tmrFadeSelected.OnTimer = tmrFadeSelected_Timer;
  for (uint8_t n = 0; n < 16; ++n) {
    ctl::Label& label = Add<ctl::Label>("lblChanNum", n);
    label.SetBackColor(kBlack);
    label.SetBackStyle(1);
    label.SetFontName("MS Sans Serif");
    label.SetFontBold(true);
    for (auto [s, column] : {std::pair{&ucsChorus[n], &kChorus}, std::pair{&ucsReverb[n], &kReverb}}) {
      const auto* col = column;  // a plain variable: clang 14 cannot capture a structured binding
      s->SetBackColor(kBlack);
      s->SetForeColor(kWhite);
      s->SetOrientation(0);
      s->SetMax(127);
      s->Change = [col, n] { SliderChanged(*col, n); };
      s->SliderMouseDown = [col, n](int16_t& Button, int16_t& Shift) { SliderMouseDown(*col, n, Button, Shift); };
    }
  }
  Unload = [this](int& Cancel) {
    SetUsingMOOtherVisible(false);
    Cancel = 1;
    SetVisible(false);
  };
}

OverrideOtherForm& frmOverrideOther() {
  auto& h = Holder();
  if (!h) h = std::make_unique<OverrideOtherForm>();
  return *h;
}

void ResetOverrideOtherForTests() {
  DestroyOverrideOtherWindow();  // a view never outlives its models
  Holder() = std::make_unique<OverrideOtherForm>();
}

void ShowOverrideOther() {
  OverrideOtherForm& f = frmOverrideOther();
  if (!f.RowsBuilt) BuildRows();
  f.SetVisible(true);
  ShowOverrideOtherWindow();
  SetUsingMOOtherVisible(true);
  for (uint8_t ch = 0; ch < 16; ++ch) {
    const MIDIChanState& c = Hub().MIDIChan[ch];
    UpdateUCSReverb(ch, c.Reverb, c.MOReverb);
    UpdateUCSChorus(ch, c.Chorus, c.MOChorus);
  }
}

void UpdateUCSReverb(uint8_t Index, float UsingVal01, bool UsingOverride) {
  UpdateRow(kReverb, Index, UsingVal01, UsingOverride);
}
void UpdateUCSChorus(uint8_t Index, float UsingVal01, bool UsingOverride) {
  UpdateRow(kChorus, Index, UsingVal01, UsingOverride);
}
void ReverbMOEnable(uint8_t Index, bool EnableNow) { RowEnable(kReverb, Index, EnableNow); }
void ChorusMOEnable(uint8_t Index, bool EnableNow) { RowEnable(kChorus, Index, EnableNow); }

void StartFade(uint8_t Index, int32_t ColNum) {
  OverrideOtherForm& f = frmOverrideOther();
  const uint8_t previous = uint8_t(f.HighlightedRow & 15);
  SetRowBackColour(previous, kBlack);
  f.Get<ctl::Label>("lblChanNum", previous).SetForeColor(GetLineCol(previous));
  // the rows' labels overlap: the highlighted one shows whole, over its neighbours
  f.Get<ctl::Label>("lblChanNum", Index & 15).ZOrder();
  SetRowBackColour(Index & 15, ColNum);
  f.Get<ctl::Label>("lblChanNum", Index & 15).SetForeColor(kWhite);
  f.HighlightedRow = Index & 15;
  f.FadeStep = 8;
  f.tmrFadeSelected.SetEnabled(false);
  f.tmrFadeSelected.SetInterval(1000);
  f.tmrFadeSelected.SetEnabled(true);
  f.FadeColour = {uint8_t(ColNum & 0xFF), uint8_t((ColNum >> 8) & 0xFF), uint8_t((ColNum >> 16) & 0xFF)};
}

void tmrFadeSelected_Timer() {
  OverrideOtherForm& f = frmOverrideOther();
  const uint8_t row = uint8_t(f.HighlightedRow & 15);
  f.tmrFadeSelected.SetInterval(120);
  f.FadeStep -= 1;
  if (f.FadeStep <= 0) {
    f.tmrFadeSelected.SetEnabled(false);
    f.Get<ctl::Label>("lblChanNum", row).SetForeColor(GetLineCol(row));
  }
  const double k = double(std::max(f.FadeStep, 0)) / 8.0;
  const auto part = [k](uint8_t c) { return int32_t(std::nearbyint(double(c) * k)); };
  SetRowBackColour(row, part(f.FadeColour[0]) | (part(f.FadeColour[1]) << 8) | (part(f.FadeColour[2]) << 16));
}
