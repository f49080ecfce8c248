#include "config/SettingsPictures.h"

#include <QGuiApplication>

#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "platform/qtview/ControlViews.h"

bool CanDrawSettingsPictures() { return qGuiApp != nullptr && !Hub().RunningInvisible; }

void BeginCurveDrawing(gdi::Picture& pic, int x, int y) {
  SettingsForm& f = SF();
  gdi::DeleteObject(f.CurvePen);
  pic.Cls();
  pic.MoveToEx(x, y);
  f.CurvePen = gdi::CreatePen(gdi::PS_SOLID, 1, gdi::RGB(255, 255, 255));
  gdi::DeleteObject(pic.SelectObject(f.CurvePen));
}

void LoadMIDIInMapBack() {
  ctl::PictureBox& back = SF().Pic("picMIDIInMapBack");
  if (!CanDrawSettingsPictures()) return;
  const std::string path = ResolveCaseInsensitivePath(GetProgramFolder() + "/image/chanmapbevel.bmp");
  qtview::PictureLoadError error;
  ctl::BitmapPtr picture = qtview::LoadPictureFile(path, &error);
  if (!picture) {
    LogText("WARNING: Could not load '" + path + "' (error " + std::to_string(error.Number) + ": " +
            error.Description + "); the MIDI channel map is drawn without its background.");
    return;
  }
  back.SetPicture(std::move(picture));
}
