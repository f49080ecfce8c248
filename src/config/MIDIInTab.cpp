#include "config/MIDIInTab.h"

#include <cmath>

#include "config/HoverHelp.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "config/SettingsPictures.h"
#include "core/LangMessages.h"
#include "core/NumberText.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelColours.h"
#include "platform/qtview/Gdi.h"
#include "output/MidiIn.h"

namespace {

uint8_t ChanOfPixel(float v) {
  const double r = RoundHalfEven(v);
  if (r < 0 || r > 255) return 255;
  return MIDIInMapPixelToChan(static_cast<uint8_t>(r));
}

uint8_t CurveByte(float v01) { return static_cast<uint8_t>(ClampVarToLong(ESCalc(v01) * 127.0, 0, 127)); }

void picMIDIInMap_MouseMove(int Button, float X, float Y) {
  SettingsForm& f = SF();
  if (X < 0 || X > 149 || Y < 0 || Y > 149) return;
  picMIDIInMap_MouseDown(Button, X, Y);
  const uint8_t in = ChanOfPixel(X), tg = ChanOfPixel(Y);
  ctl::PictureBox& pic = f.Pic("picMIDIInMap");
  if (in > 15 || tg > 15) {
    SetInfoFromTag(pic, "", "", true);
    if (f.MIDIInMapCrossShown) MIDIInMapRedraw(255, 255);
    return;
  }
  auto num = [](uint8_t c) {
    const std::string n = std::to_string(c + 1);
    return n.size() == 1 ? "  " + n : n;
  };
  if (Hub().TranslatorMode)
    SetInfoFromTag(pic, "", "", false);
  else
    SetInfoFromTag(pic, num(in), num(tg), false);
  MIDIInMapRedraw(in, tg);
}

}  // namespace

uint8_t MIDIInMapPixelToChan(uint8_t Pixel) { return Pixel <= 20 ? 255 : static_cast<uint8_t>((Pixel - 21) / 8); }

void MIDIInMapRedraw(uint8_t CrossInput, uint8_t CrossTarget) {
  SettingsForm& f = SF();
  const bool cross = CrossInput < 16 && CrossTarget < 16;
  if (!CanDrawSettingsPictures()) {
    if (cross) f.MIDIInMapCrossShown = true;
    return;
  }
  ctl::PictureBox& box = f.Pic("picMIDIInMap");
  gdi::Picture& pic = gdi::PictureOf(box);
  pic.Cls();
  const gdi::Picture& back = gdi::PictureOf(f.Pic("picMIDIInMapBack"));
  if (!back.BackgroundPicture().isNull()) pic.DrawImage(0, 0, back.BackgroundPicture());
  // Each step's pen and brush replace the ones selected before, which are deleted.
  auto use = [&pic](gdi::COLORREF colour) {
    gdi::DeleteObject(pic.SelectObject(gdi::CreatePen(gdi::PS_SOLID, 1, colour)));
    gdi::DeleteObject(pic.SelectObject(gdi::CreateSolidBrush(colour)));
  };
  if (cross) {
    const int i = CrossInput, t = CrossTarget;
    use(static_cast<gdi::COLORREF>(GetLineCol(CrossInput)));
    if (t > 0) pic.Rectangle(21 + 8 * i, 21, 30 + 8 * i, 21 + 8 * t);
    if (t < 15) pic.Rectangle(21 + 8 * i, 29 + 8 * t, 30 + 8 * i, 149);
    use(static_cast<gdi::COLORREF>(GetLineCol(CrossTarget)));
    if (i > 0) pic.Rectangle(21, 21 + 8 * t, 21 + 8 * i, 30 + 8 * t);
    if (i < 15) pic.Rectangle(29 + 8 * i, 21 + 8 * t, 149, 30 + 8 * t);
    f.MIDIInMapCrossShown = true;
  }
  use(gdi::RGB(255, 255, 255));
  for (uint8_t c = 0; c < 16; ++c) {
    const int m = GetMIDIInMapTarget(c);
    pic.Rectangle(22 + 8 * c, 22 + 8 * m, 29 + 8 * c, 29 + 8 * m);
  }
  box.RefreshPicture();
}

void picMIDIInMap_MouseDown(int Button, float X, float Y) {
  const uint8_t in = ChanOfPixel(X), tg = ChanOfPixel(Y);
  uint8_t target = 255;
  if (Button == 1) {
    if (in > 15) return;
    target = tg;
  } else if (Button == 2) {
    target = in;
  } else {
    return;
  }
  if (target <= 15 && in <= 15) {
    SetMIDIInMapTarget(in, target);
    MIDIInMapRedraw(in, target);
  }
}

void sldMIDIInVelCurve_Scroll() {
  SettingsForm& f = SF();
  const int v = f.Sld("sldMIDIInVelCurve").Value();
  ctl::Label& label = f.Lbl("lblMIDIInVelCurve");
  const bool translator = Hub().TranslatorMode;
  const std::string& tag = label.Tag();
  // the curve runs from the bottom left to the top right; x and y are velocities, drawn at s / 127
  ctl::PictureBox& box = f.Pic("picMIDIInVelCurve");
  gdi::Picture* pic = CanDrawSettingsPictures() ? &gdi::PictureOf(box) : nullptr;
  const int s = pic != nullptr ? pic->Width() - 1 : 0;
  const float k = static_cast<float>(s) / 127.0f;
  auto px = [k](int v) { return static_cast<int>(RoundHalfEven(static_cast<float>(v) * k)); };
  auto lineTo = [&](int x, int y) {
    if (pic != nullptr) pic->LineTo(px(x), s - px(y));
  };
  if (pic != nullptr) BeginCurveDrawing(*pic, 0, s);
  if (v > 50) {
    if (!translator) label.SetCaption(FormatLangText(tag, "", "", true, false));
    ESPrepare(static_cast<float>(v - 50) / 5.0f);
    for (int i = 0; i < 128; ++i) {
      const uint8_t out = CurveByte(static_cast<float>(i) / 127.0f);
      lineTo(i, out);
      SetMIDIInVelCurve(static_cast<uint8_t>(i), out);
    }
  } else if (v == 50) {
    if (!translator) {
      const auto bar = tag.find('|');
      label.SetCaption(FormatLangText(bar == std::string::npos ? tag : tag.substr(bar + 1), "", "", true, true));
    }
    for (int i = 0; i < 128; ++i) {
      lineTo(i, i);
      SetMIDIInVelCurve(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    }
  } else {
    if (!translator) {
      const auto bar = tag.rfind('|');
      label.SetCaption(bar == std::string::npos ? tag : tag.substr(bar + 1));
    }
    ESPrepare(static_cast<float>(50 - v) / 5.0f);
    // the quieter curve mirrored across the diagonal: entry j is the least g whose forward value reaches j
    int next = 0;
    for (int g = 0; g < 128; ++g) {
      const int l = CurveByte(static_cast<float>(g) / 127.0f);
      lineTo(l, g);
      for (int j = next; j <= l && j < 128; ++j) SetMIDIInVelCurve(static_cast<uint8_t>(j), static_cast<uint8_t>(g));
      if (l + 1 > next) next = l + 1;
    }
  }
  box.RefreshPicture();
}

void BuildMIDIInTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmMIDIIn", "");
  auto& enable = f.AddCheck(
      "chkMIDIIn", "&Enable live MIDI input", 0, &frm,
      "Plays MIDI messages received from a MIDI input device, such as a keyboard connected via a USB-to-MIDI "
      "interface. By connecting a virtual MIDI port, you can use Korvil to generate the sound while a MIDI file "
      "plays on a media player, a game, or a MIDI file editor, for example. You can also tick 'Enable MIDI output' "
      "to forward the messages to another MIDI device.");
  f.AddLabel("lblMIDIInDevice", "MIDI input device to use:", &frm);
  auto& device = f.AddCombo("cbMIDIInDevice", &frm);
  auto& refresh = f.AddButton("cmdMIDIInDeviceRefresh", "< &Refresh", &frm,
                              "Re-makes the list of MIDI input devices so that you can e.g. choose a device that you "
                              "connected after Korvil started running.\\n\\nWARNING: Live MIDI input will be "
                              "disabled.");
  auto& useMap = f.AddCheck("chkMIDIInMap", "Use custom MIDI channel m&ap:", 0, &frm,
                            "Tick to enable the channel-mapping displayed below. Otherwise, it will be ignored.");
  auto& map = f.AddPicture("picMIDIInMap", &frm);
  map.SetBorderStyle(1);
  map.SetBackColor(0x000000);
  map.SetAutoRedraw(true);
  map.SetTag(
      "Redirects live-input MIDI messages from one channel to a different channel. E.g. Allows a single-channel "
      "MIDI device to play on the 'voice' channel of a playing MIDI file. Left-click to change target channel. "
      "Right-click to set target channel to the default (same).\\n\\n|- Play input channel %a on channel %b");
  f.AddPicture("picMIDIInMapBack", &frm).SetVisible(false);
  auto& useCurve = f.AddCheck("chkMIDIInVelCurve", "Use custom note &velocity curve:", 0, &frm);
  auto& curvePic = f.AddPicture("picMIDIInVelCurve", &frm,
               "Shows exactly how the velocity (volume) will be scaled.\\nThe horizontal axis represents the "
               "original (input) velocity, and the vertical axis represents the velocity that the note will really "
               "be played at. Use the slider to the right to change the curve.\\n\\nNOTE: This only applies to "
               "notes received from MIDI input.");
  curvePic.SetBorderStyle(1);
  curvePic.SetBackColor(0x000000);
  curvePic.SetAutoRedraw(true);
  auto& curve = f.AddSlider(
      "sldMIDIInVelCurve", 0, 100, 50, &frm,
      "Move the slider towards the top to boost the velocity (volume) of notes received from MIDI input. This "
      "allows you to hear yourself playing along with a MIDI file even if your MIDI device transmits notes at a low "
      "velocity. You can also reduce velocity by moving the slider to the bottom. Click the button to the right to "
      "quickly reset the slider to the middle.");
  curve.SetOrientation(1);
  curve.SetLargeChange(5);
  curve.SetTickFrequency(10);
  auto& centre = f.AddButton("cmdMIDIInVelCurveCentreNoLang", "<", &frm);
  centre.SetToolTipText(
      "Resets the custom velocity curve to linear. This means that the velocity won't be scaled, and notes "
      "received from MIDI input will play at their original velocity.");
  auto& label = f.AddLabel("lblMIDIInVelCurve", "(Quieter)", &frm);
  label.SetTag("(Quieter)|(No change)|(Louder)");

  enable.Click = [&enable] {
    if (enable.Value() == ctl::vbChecked)
      MIDIInOpen();
    else
      MIDIInClose();
  };
  device.Click = [&enable] {
    if (enable.Value() == ctl::vbChecked) MIDIInOpen();
  };
  refresh.Click = [&enable] {
    enable.SetValue(ctl::vbUnchecked);
    MIDIInInit();
  };
  OnTickSet(useMap, SetUsingMIDIInMap);
  map.MouseDown = [](int Button, int, float X, float Y) { picMIDIInMap_MouseDown(Button, X, Y); };
  map.MouseMove = [](int Button, int, float X, float Y) { picMIDIInMap_MouseMove(Button, X, Y); };
  OnTickSet(useCurve, SetUsingMIDIInVelCurve);
  OnSliderMoved(curve, sldMIDIInVelCurve_Scroll);
  centre.Click = [&curve] {
    curve.SetValue(50);
    sldMIDIInVelCurve_Scroll();
  };
}
