#include "ui/main/ChannelDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "config/SettingsForm.h"
#include "core/HiResTimers.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "platform/sound/Mixer.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/MessageWindow.h"

namespace {

using gdi::RGB;
constexpr gdi::COLORREF kNameColour = RGB(112, 255, 255);
constexpr gdi::COLORREF kLockedNameColour = RGB(0, 208, 0);

// Pixel coordinates from real numbers: nearest, halves to even (the default rounding mode).
inline int32_t Px(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

WaveDataSource& TestWaveSource() {
  static WaveDataSource source;
  return source;
}

// What one frame knows about the voices of each channel.
struct FrameScratch {
  std::vector<float> Bars;   // multiple-bars mode: this channel's bar values in voice order
  std::vector<float> Left;   // scope: wave data of the channel's group
  std::vector<float> Right;
};
FrameScratch& Scratch() {
  static FrameScratch s;
  return s;
}

int32_t VoiceCount() {
  const MainForm& H = Hub();
  return std::min<int32_t>(H.MaxNumOscs, static_cast<int32_t>(H.SC.Level.size()));
}

bool VoiceActiveOn(const SCState& sc, size_t v, uint8_t ch) {
  return sc.Chan[v] == ch && (sc.Held[v] || sc.Releasing[v]);
}

bool ChannelSounding(uint8_t ch) {
  const SCState& sc = Hub().SC;
  const int32_t n = VoiceCount();
  for (size_t v = 0; v < static_cast<size_t>(n); ++v)
    if (VoiceActiveOn(sc, v, ch)) return true;
  return false;
}

void ReadWaveData(uint8_t ch, float* left, float* right, int32_t count) {
  std::fill(left, left + count, 0.0f);
  std::fill(right, right + count, 0.0f);
  if (TestWaveSource()) {
    TestWaveSource()(ch, left, right, count);
    return;
  }
  // unchecked: a failed read leaves silence, drawn as a straight line
  const int32_t group = Hub().GroupSecond[ch];
  mixer::GroupGetWaveData(group, left, count, 0);
  mixer::GroupGetWaveData(group, right, count, 1);
}

// Scope mode; returns whether the channel is sounding.
bool DrawScope(gdi::Picture& dc, uint8_t ch, int32_t x0, int32_t r) {
  const MainForm& H = Hub();
  if (!ChannelSounding(ch)) {
    dc.SelectObject(H.GUIPenOlive);
    dc.MoveToEx(x0 + 11, r + 247);
    dc.LineTo(x0 + 11, r + 119);
    dc.SelectObject(H.GUIPenYellow);
    return false;
  }
  const int32_t n = std::max<int32_t>(H.FMODBufSampTotal / 3, 1);
  FrameScratch& s = Scratch();
  s.Left.resize(static_cast<size_t>(2 * n));
  s.Right.resize(static_cast<size_t>(2 * n));
  ReadWaveData(ch, s.Left.data(), s.Right.data(), 2 * n);
  const double step = (n - 1) / 128.0;
  const int32_t o = H.GUIWaveformZC ? ScopeZeroCrossingOffset(s.Left.data(), s.Right.data(), n) : 0;
  dc.MoveToEx(x0 + 11, r + 247);
  for (int32_t i = 0; i <= 128; ++i) {
    const size_t k = static_cast<size_t>(Px(step * i + o));
    const float v = std::clamp(2.0f * (s.Left[k] + s.Right[k]), -1.0f, 1.0f);
    dc.LineTo(Px(x0 + 11 + 11.0 * v), r + 247 - i);
  }
  return true;
}

// One bar for the whole channel; returns whether the channel is sounding.
bool DrawSingleBar(gdi::Picture& dc, uint8_t ch, int32_t x0, int32_t r) {
  const MainForm& H = Hub();
  const SCState& sc = H.SC;
  const int32_t n = VoiceCount();
  bool sounding = false;
  float sum = 0;
  for (size_t v = 0; v < static_cast<size_t>(n); ++v) {
    if (!VoiceActiveOn(sc, v, ch)) continue;
    sounding = true;
    sum += sc.Level[v] * sc.VelVol[v];
  }
  const float level = std::min(sum / 7.0f, 1.0f);
  dc.SelectObject(H.GUILevelBrush[H.MIDIChan[ch].CutoffCC & 127]);
  dc.RoundRect(x0, r + 249, x0 + 23, Px(r + 249 - 130.0 * level));
  return sounding;
}

// One bar per sounding voice, sharing the column in proportion; returns whether the channel is sounding.
bool DrawMultiBars(gdi::Picture& dc, uint8_t ch, int32_t x0, int32_t r) {
  const MainForm& H = Hub();
  const SCState& sc = H.SC;
  const bool perc = H.MIDIChan[ch].IsPerc;
  std::vector<float>& bars = Scratch().Bars;
  bars.clear();
  float total = 0;
  const int32_t n = VoiceCount();
  for (size_t v = 0; v < static_cast<size_t>(n); ++v) {
    if (!VoiceActiveOn(sc, v, ch)) continue;
    float b = sc.Level[v] * sc.VelVol[v] * (1.0f + 0.25f * sc.AutoModRamp[v]);
    if (perc) b /= 7.0f;
    total += b;
    bars.push_back(std::min(b, 1.0f));
  }
  if (total > 0.003f) {
    dc.SelectObject(H.GUILevelBrush[H.MIDIChan[ch].CutoffCC & 127]);
    const double w = 23.0 / total;
    double x = 0;
    for (float b : bars) {
      dc.RoundRect(Px(x0 + x), r + 249, Px(x0 + x + w * b), Px(r + 249 - 130.0 * b));
      x += w * b;
    }
  }
  return !bars.empty();
}

void DrawBend(gdi::Picture& dc, const MIDIChanState& c, int32_t x0, int32_t r) {
  if (c.BendPos == 0) return;
  dc.RoundRect(x0 + 27, r + 73, Px(x0 + 27 + 27.0 * c.BendPos), r + 88);
  const double semitones = static_cast<double>(c.BendPos) * c.BendRange * 12.0;
  char text[24];
  std::snprintf(text, sizeof text, "%c%.1f", semitones > 0 ? '+' : '-', std::fabs(semitones));
  const std::string& decimal = Hub().LocaleDecimal;
  if (!decimal.empty() && decimal[0] != '.')
    for (char* p = text; *p; ++p)
      if (*p == '.') *p = decimal[0];
  const int32_t left = c.BendPos > 0 ? x0 + 1 : x0 + 27;
  gdi::RECT box{left, r + 76, left + 26, r + 91};
  dc.DrawText(text, box, gdi::DT_RIGHT | gdi::DT_NOCLIP | gdi::DT_NOPREFIX);
}

void DrawPan(gdi::Picture& dc, const gdi::Picture& back, const MIDIChanState& c, int32_t x0, int32_t r) {
  gdi::BitBlt(dc, x0, r + 105, 54, 15, back, x0, r + 105);
  if (c.PanRandom) {
    dc.RoundRect(x0, r + 105, x0 + 54, r + 120);
    std::string label = GetLangMessage(59);
    const int32_t len = Hub().LangMsg59ByteLen;
    if (len >= 0 && static_cast<size_t>(len) < label.size()) label.resize(static_cast<size_t>(len));
    gdi::RECT box{x0, r + 108, x0 + 54, r + 228};
    dc.DrawText(label, box, gdi::DT_CENTER | gdi::DT_WORDBREAK | gdi::DT_TOP);
  } else if (c.Pan != 0) {
    dc.RoundRect(x0 + 27, r + 105, Px(x0 + 27 + 27.0 * c.Pan), r + 120);
  }
}

void DrawLevelBars(gdi::Picture& dc, const MIDIChanState& c, int32_t x0, int32_t r) {
  const MainForm& H = Hub();
  if (c.Redraw.Vol) {
    dc.SelectObject(H.GUIPenBlack);
    dc.SelectObject(H.GUIBrushBlack);
    dc.Rectangle(x0 + 23, r + 248, x0 + 33, r + 120);
    dc.SelectObject(c.MOVol ? H.GUIPenDarkGreen : H.GUIPenBlue);
    dc.SelectObject(c.MOVol ? H.GUIBrushDarkGreen : H.GUIBrushBlue);
    dc.RoundRect(x0 + 23, r + 248, x0 + 33, r + 248 - Px(128.0 * c.Vol01));
  }
  if (c.Redraw.Aftertouch) {
    dc.SelectObject(H.GUIPenBlack);
    dc.SelectObject(H.GUIBrushBlack);
    dc.RoundRect(x0 + 43, r + 248, x0 + 53, r + 120);
    dc.SelectObject(H.GUIPenBlue);
    dc.SelectObject(H.GUIBrushBlue);
    dc.RoundRect(x0 + 43, r + 248, x0 + 53, r + 248 - Px(128.0 * (1.0 - c.Aftertouch)));
  }
  if (c.Redraw.Expr) {
    dc.SelectObject(H.GUIPenBlack);
    dc.SelectObject(H.GUIBrushBlack);
    dc.Rectangle(x0 + 33, r + 248, x0 + 43, r + 120);
    dc.SelectObject(c.MOExpr ? H.GUIPenGreen : H.GUIPenLightBlue);
    dc.SelectObject(c.MOExpr ? H.GUIBrushGreen : H.GUIBrushLightBlue);
    dc.RoundRect(x0 + 33, r + 248, x0 + 43, r + 248 - Px(128.0 * c.Expr01));
  }
}

void DrawMuted(gdi::Picture& dc, const gdi::Picture& back, int32_t x0, int32_t r) {
  const MainForm& H = Hub();
  dc.SelectObject(H.GUIPenBlack);
  dc.SelectObject(H.GUIBrushBlack);
  dc.RoundRect(x0 + 1, r + 248, x0 + 53, r + 120);
  gdi::BitBlt(dc, x0, r + 73, 54, 47, back, x0, r + 73);
  dc.SelectObject(H.GUIPenRed2);
  dc.MoveToEx(x0 + 2, r + 247);
  dc.LineTo(x0 + 22, r + 120);
  dc.MoveToEx(x0 + 2, r + 120);
  dc.LineTo(x0 + 22, r + 247);
}

// The channel's name text: a percussion channel's label, or the instrument's name broken before each "_".
std::string ChanNameText(const MIDIChanState& c) {
  if (c.IsPerc) return GetLangMessage(c.MOInst ? 61 : (c.IsPercDefault ? 60 : 62));
  std::string name = GetInstName(c.Inst), out;
  for (char ch : name) {
    if (ch == '_') out += "\r\n";
    out += ch;
  }
  return out;
}

void DrawChanName(gdi::Picture& dc, uint8_t ch) {
  MainForm& H = Hub();
  const MIDIChanState& c = H.MIDIChan[ch];
  RestoreGUIChanName(ch);
  if (c.MOInst) dc.SetTextColor(kLockedNameColour);
  const GUIRect& n = H.GUIChanNameRect[ch];
  gdi::RECT box{n.Left, n.Top, n.Right, n.Bottom};
  dc.DrawText(ChanNameText(c), box, gdi::DT_CENTER | gdi::DT_WORDBREAK | gdi::DT_TOP | gdi::DT_NOPREFIX);
  if (c.MOInst) dc.SetTextColor(kNameColour);
  H.MIDIChanInstRedraw[ch] = false;
}

void DrawUsageBar(gdi::Picture& dc) {
  const MainForm& H = Hub();
  const SCState& sc = H.SC;
  const int32_t n = VoiceCount();
  int32_t held = 0, silent = 0, tone = 0, perc = 0;
  for (size_t v = 0; v < static_cast<size_t>(n); ++v) {
    if (sc.Held[v])
      ++held;
    else if (sc.Level[v] < 0.003f)
      ++silent;
    else if (sc.RetroPercNote[v] == 255)
      ++tone;
    else
      ++perc;
  }
  const double scale = 638.0 / std::max<int32_t>(H.MaxNumOscs, 1);
  dc.SelectObject(H.GUIPenYellow);
  dc.SelectObject(H.GUIBrushRed);
  dc.RoundRect(1, 10, Px(scale * held + 1), 30);
  double x = scale * held;
  const std::pair<uint32_t, int32_t> segments[3] = {
      {H.GUIBrushOrange, tone}, {H.GUIBrushDarkGreen, silent}, {H.GUIBrushAmber, perc}};
  for (const auto& [brush, count] : segments) {
    dc.SelectObject(brush);
    const double w = scale * count;
    dc.RoundRect(Px(x + 1), 10, Px(x + 1 + w), 30);
    x += w;
  }
}

// The minimised-window rules; false when this call draws nothing.
bool FrameWanted() {
  MainForm& H = Hub();
  const bool minimised = MainWindow().Minimised();
  if (H.GUIMinimisedSlow) {
    if (minimised) return false;
    H.GUIMinimisedSlow = false;
    sldGUIFPS_Scroll();
    return false;
  }
  if (minimised) {
    H.GUIMinimisedSlow = true;
    if (cTmr().KeyExists("g")) cTmr().SetInterval("g", 200);
  }
  return true;
}

}  // namespace

int32_t ChanBoxLeft(uint8_t ch) { return ch < 8 ? 1 + 56 * ch : 169 + 56 * (ch - 8); }
int32_t ChanBoxRow(uint8_t ch) { return ch < 8 ? 0 : 230; }

void RatioMinMax(float a, float b, float& ratio) {
  const float larger = a > b ? a : b, smaller = a > b ? b : a;
  ratio = larger == 0 ? 0 : smaller / larger;
}

int32_t ScopeZeroCrossingOffset(const float* left, const float* right, int32_t n) {
  const double step = (n - 1) / 128.0;
  std::array<int32_t, 7> periods{};
  int32_t j = 0, misses = 0, c = 0;
  float maxDiff = 0, prev = 0;
  for (int32_t i = 0; i <= 128; ++i) {
    const int32_t k = Px(step * i);
    const float s = left[k] + right[k];
    if (s > 0 && prev < 0) {
      const float d = s - prev;
      float ratio = 0;
      RatioMinMax(d, maxDiff, ratio);
      if (ratio > 0.9f) {
        periods[static_cast<size_t>(j)] = c;
        if (j >= 1 && std::abs(c - periods[0]) < 3) return k;
        ++j;
        c = 0;
      } else if (d > maxDiff) {
        maxDiff = d;
        c = 0;
        j = 0;
        misses = 0;
      } else if (++misses > 5) {
        return 0;
      }
      if (j > 5) return 0;
    }
    ++c;
    prev = s;
  }
  return 0;
}

void SetWaveDataSourceForTests(WaveDataSource source) { TestWaveSource() = std::move(source); }

void SetUpGUIRects() {
  MainForm& H = Hub();
  if (H.RunningInvisible) return;
  SetUpSDIMMColumnRects();
  DrawSDIMMStatics();
  for (uint8_t ch = 0; ch < 16; ++ch) {
    const int32_t x0 = ChanBoxLeft(ch), r = ChanBoxRow(ch);
    H.GUIChanNameRect[ch] = GUIRect{x0, r + 32, x0 + 56, r + 72};
  }
}

void DrawGUIFrame() {
  const MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  gdi::Picture& back = gdi::PictureOf(W.picBack);
  for (uint8_t ch = 0; ch < 16; ++ch) {
    const int32_t x0 = ChanBoxLeft(ch), r = ChanBoxRow(ch);
    back.SelectObject(H.GUIPenYellow);
    back.SelectObject(H.GUIBrushBlack);
    back.RoundRect(x0, r + 119, x0 + 54, r + 249);
    back.RoundRect(x0, r + 105, x0 + 54, r + 120);
    back.SelectObject(H.GUIPenOlive);
    back.MoveToEx(x0 + 27, r + 106);
    back.LineTo(x0 + 27, r + 119);
    back.SelectObject(H.GUIPenYellow);
    back.RoundRect(x0, r + 73, x0 + 54, r + 103);
    back.SelectObject(H.GUIPenOlive);
    back.MoveToEx(x0 + 27, r + 74);
    back.LineTo(x0 + 27, r + 102);
  }
  back.SelectObject(H.GUIPenYellow);
  back.SelectObject(H.GUIBrushBlack);
  back.RoundRect(1, 10, 639, 30);
  ShowMainWindowForDrawing();
  W.picMain.RefreshPicture();
}

void DrawGUI() {
  MainForm& H = Hub();
  if (H.RunningInvisible || !H.GUIDrawingReady) return;
  if (!FrameWanted()) return;
  SnapshotChanChanges(true);
  MainWindowModel& W = MainWindow();
  gdi::Picture& dc = gdi::PictureOf(W.picMain);
  const gdi::Picture& back = gdi::PictureOf(W.picBack);
  Scratch().Bars.reserve(static_cast<size_t>(H.MaxNumOscs) + 1);
  const bool yield = H.UsingDoEventsInDI && H.UsingDoEvents;

  for (uint8_t ch = 0; ch < 16; ++ch) {
    const int32_t x0 = ChanBoxLeft(ch), r = ChanBoxRow(ch);
    const MIDIChanState& c = H.MIDIChan[ch];
    if (c.Enabled) {
      RestoreGUIChanLevel(ch);
      dc.SelectObject(H.GUIPenYellow);
      bool sounding;
      if (H.GUIWaveformGroup)
        sounding = DrawScope(dc, ch, x0, r);
      else if (H.GUIMultiVolBar)
        sounding = DrawMultiBars(dc, ch, x0, r);
      else
        sounding = DrawSingleBar(dc, ch, x0, r);
      gdi::BitBlt(dc, x0, r + 73, 54, 30, back, x0, r + 73);
      dc.SelectObject(H.GUIBrushRed);
      dc.SelectObject(H.GUIPenYellow);
      DrawBend(dc, c, x0, r);
      if (c.ModWheel != 0 && sounding)
        dc.RoundRect(x0 + 27, r + 88, Px(x0 + 27 + 54.0 * c.LFOValue * c.ModWheel01), r + 103);
      if (c.Redraw.Pan) DrawPan(dc, back, c, x0, r);
      DrawLevelBars(dc, c, x0, r);
    } else if (c.Redraw.Enabled) {
      DrawMuted(dc, back, x0, r);
    }
    if (H.MIDIChanInstRedraw[ch]) DrawChanName(dc, ch);
    if (yield) RunPendingEvents();
  }
  DrawUsageBar(dc);
  W.picMain.RefreshPicture();
}
