#include "config/ModShapeTab.h"

#include <cmath>

#include "config/SettingsForm.h"
#include "config/SettingsPictures.h"
#include "core/NumberText.h"
#include "core/StatusLine.h"
#include "engine/ModWaveTable.h"
#include "platform/controls/Controls.h"
#include "platform/qtview/Gdi.h"

namespace {

struct ShapeRow {
  const char* Suffix;
  int32_t Shape;
  const char* Caption;
  const char* Help;
};

// In the order the shapes are tested and shown.
const ShapeRow kShapes[6] = {
    {"HalfSine", MWSHalfSine, "Half-Sine",
     "A mix of sine and sawtooth. Pitch smoothly changes from upwards to downwards, and abruplty changes from "
     "downwards to upwards."},
    {"Sine", MWSSine, "Sine",
     "Pitch smoothly changes from upwards to downwards and vice-versa. However, a lot of time is spent near the "
     "limits, so the vibrato sounds exaggerated."},
    {"Square", MWSSquare, "Square", "Pitch alternates between high and low."},
    {"TriUp", MWSTriangleUp, "Triangle Up", "Pitch rises gradually and drops suddenly."},
    {"TriDown", MWSTriangleDown, "Triangle Down", "Pitch drops gradually and rises suddenly."},
    {"Sawtooth", MWSSawtooth, "Sawtooth",
     "Pitch abruptly changes from upwards to downwards. However, less time is spent near the limits than when "
     "using sine, so the vibrato sounds less exaggerated."},
};

int32_t ShapeFromControls(const char* prefix, const char* suffix) {
  SettingsForm& f = SF();
  for (const char* name : {"Sine", "Square", "TriUp", "TriDown", "Sawtooth", "HalfSine"})
    for (const ShapeRow& r : kShapes)
      if (std::string(r.Suffix) == name && f.Opt(std::string(prefix) + name + suffix).Value()) return r.Shape;
  return 0;
}

void chkMWS2Using_Click() {
  SettingsForm& f = SF();
  const bool on = f.Chk("chkMWS2Using").Value() == ctl::vbChecked;
  ctl::Slider& mix = f.Sld("sldMWS2Mix");
  if (on && mix.Value() == 0) mix.SetValue(static_cast<int>(std::lround(mix.Max() / 2.0)));
  if (!on) mix.SetValue(0);
  f.Frm("frmMWS2").SetEnabled(on);
}

void sldMWS2Mix_Scroll() {
  SettingsForm& f = SF();
  f.Chk("chkMWS2Using").SetValue(f.Sld("sldMWS2Mix").Value() > 0 ? ctl::vbChecked : ctl::vbUnchecked);
  ApplyMWSFromControls();
}

}  // namespace

int32_t GetMWS1ShapeFromControls() { return ShapeFromControls("optMWS1", ""); }
int32_t GetMWS2ShapeFromControls() { return ShapeFromControls("optMWS2", "NoLang"); }

void ApplyMWSFromControls() {
  SettingsForm& f = SF();
  if (!f.Enabled()) return;
  const ctl::Slider& offset = f.Sld("sldMWS2OffsetX");
  const ctl::Slider& mix = f.Sld("sldMWS2Mix");
  SetMWSAll(GetMWS1ShapeFromControls(), GetMWS2ShapeFromControls(),
            static_cast<float>(offset.Value()) / static_cast<float>(offset.Max()),
            static_cast<float>(mix.Value()) / static_cast<float>(mix.Max()));
  MWSPreviewRedraw(255, 255);
}

void MWSPreviewRedraw(uint8_t, uint8_t) {
  SettingsForm& f = SF();
  if (f.MWSPreviewBusy || !CanDrawSettingsPictures()) return;
  f.MWSPreviewBusy = true;
  ctl::PictureBox& box = f.Pic("picMWS");
  gdi::Picture& pic = gdi::PictureOf(box);
  const int W = pic.Width();
  const float w1 = static_cast<float>(W - 1);
  const int mid = W / 2;
  BeginCurveDrawing(pic, -1, mid);
  // one cycle fills the width: +0.5 at the top edge, -0.5 at the bottom; window events run between
  // the segments, so a tick or a change meanwhile finds the busy flag and draws nothing
  for (int x = -1; static_cast<float>(x) <= w1; ++x) {
    const float p = static_cast<float>(x + f.MWSPreviewPhase) / w1;
    const float v = GetSinLookupMult(p);
    pic.LineTo(x, static_cast<int>(RoundHalfEven((0.5f - v) * w1)));
    RunPendingEvents();
  }
  box.RefreshPicture();
  f.MWSPreviewBusy = false;
}

void AutoEnableMWSPreviewTimer() {
  SettingsForm& f = SF();
  auto* t = f.FindAs<ctl::Timer>("tmrMWSAnimate");
  if (t == nullptr) return;
  t->SetEnabled(f.Chk("chkMWSAnimate").Value() == ctl::vbChecked && f.Tabs().SelectedIndex() == 3);
}

void BuildModShapeTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmModShape", "Modulation waveform shape");
  auto& preview = f.AddFrame("frmMWSPreview", "", &frm);
  f.AddLabel("lblMWSPreview", "Preview:", &preview);
  auto& picture = f.AddPicture("picMWS", &preview,
               "Shows the actual waveform created based on the controls to the right. Modulation will follow this "
               "pattern. In other words, the pitch of vibrato and the volume of tremolo will rise and fall in this "
               "pattern. The horizontal axis represents time. The vertical axis represents pitch/volume. "
               "Vertically centred means normal pitch/volume.");
  picture.SetBorderStyle(1);
  picture.SetBackColor(0x000000);
  picture.SetAutoRedraw(true);
  auto& animate = f.AddCheck("chkMWSAnimate", "Animate", 1, &preview,
                             "Tick this to scroll the above preview to the left. This allows you to easily see how "
                             "the waveform loops back to its start position.");
  auto& frm1 = f.AddFrame("frmMWS1", "Basic shape #1", &frm);
  for (const ShapeRow& r : kShapes)
    f.AddOption(std::string("optMWS1") + r.Suffix, r.Caption, r.Shape == MWSHalfSine, &frm1, r.Help);
  auto& using2 = f.AddCheck("chkMWS2Using", "Mix with shape #2", 0, &frm,
                            "Tick this to make a more complicated waveform by mixing the waveform below together "
                            "with the basic waveform on the left.");
  auto& frm2 = f.AddFrame("frmMWS2", "", &frm);
  frm2.SetEnabled(false);
  for (const ShapeRow& r : kShapes)
    f.AddOption(std::string("optMWS2") + r.Suffix + "NoLang", r.Caption, r.Shape == MWSSawtooth, &frm2);
  f.AddLabel("lblMWS2Offset", "X Offset:", &frm2);
  auto& offset = f.AddSlider("sldMWS2OffsetX", 0, 10000, 0, &frm2,
                             "How far to slide shape #2 to the right before mixing it with shape #1.");
  offset.SetSmallChange(10);
  offset.SetLargeChange(500);
  offset.SetTickFrequency(1000);
  auto& offMin = f.AddButton("cmdMWS2OffsetXMinNoLang", "^", &frm2);
  offMin.SetToolTipText("Resets the X offset to 0, making shape #2 perfectly aligned with shape #1.");
  auto& offCentre = f.AddButton("cmdMWS2OffsetXCentreNoLang", "^", &frm2);
  offCentre.SetToolTipText(
      "Sets the X offset of shape #2 to 50%. This makes it fully out-of-sync with shape #1 (when shape #1 is at its "
      "maximum point, shape #2 is at its minimum point).");
  f.AddLabel("lblMWSMixTitle", "Mix:", &frm);
  auto& mix = f.AddSlider("sldMWS2Mix", 0, 10000, 0, &frm,
                          "Morphs between the two shapes. At the left, the waveform will be shape #1. At the right, "
                          "the waveform will be shape #2. Between these positions, the waveform will be a mix of the "
                          "shapes.");
  mix.SetSmallChange(10);
  mix.SetLargeChange(500);
  mix.SetTickFrequency(500);
  auto& mixMin = f.AddButton("cmdMWS2MixMinNoLang", "1", &frm);
  mixMin.SetToolTipText("Only use shape #1.");
  auto& mixCentre = f.AddButton("cmdMWS2MixCentreNoLang", "v", &frm);
  mixCentre.SetToolTipText("Use a 50/50 mix of shape #1 and shape #2.");
  auto& mixMax = f.AddButton("cmdMWS2MixMaxNoLang", "2", &frm);
  mixMax.SetToolTipText("Only use shape #2.");
  auto& timer = f.Add<ctl::Timer>("tmrMWSAnimate");
  timer.SetInterval(30);
  timer.SetEnabled(false);

  for (const ShapeRow& r : kShapes) {
    f.Opt(std::string("optMWS1") + r.Suffix).Click = [] { ApplyMWSFromControls(); };
    f.Opt(std::string("optMWS2") + r.Suffix + "NoLang").Click = [] { ApplyMWSFromControls(); };
  }
  using2.Click = [] { chkMWS2Using_Click(); };
  OnSliderMoved(offset, ApplyMWSFromControls);
  OnSliderMoved(mix, sldMWS2Mix_Scroll);
  offMin.Click = [&offset] { offset.SetValue(0); };
  offCentre.Click = [&offset] { offset.SetValue(static_cast<int>(std::lround(offset.Max() / 2.0))); };
  mixMin.Click = [&mix] { mix.SetValue(0); };
  mixCentre.Click = [&mix] { mix.SetValue(static_cast<int>(std::lround(mix.Max() / 2.0))); };
  mixMax.Click = [&mix] { mix.SetValue(mix.Max()); };
  animate.Click = [&animate, &f] {
    if (animate.Value() == ctl::vbChecked) {
      AutoEnableMWSPreviewTimer();
    } else {
      if (auto* t = f.FindAs<ctl::Timer>("tmrMWSAnimate")) t->SetEnabled(false);
      f.MWSPreviewPhase = 0;
      MWSPreviewRedraw(255, 255);
    }
  };
  timer.OnTimer = [&f] {
    // the picture's drawing area is 85 pixels wide; one cycle fills it
    const int32_t cycle = gdi::PictureOf(f.Pic("picMWS")).Width() - 1;
    f.MWSPreviewPhase += 2;
    if (f.MWSPreviewPhase >= cycle) f.MWSPreviewPhase -= cycle;
    MWSPreviewRedraw(255, 255);
  };
}
