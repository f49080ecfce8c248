#pragma once
// What the configuration window's three drawn pictures share: the modulation preview, the velocity
// curve and the channel-map grid draw into their persistent pictures, which the window's view only shows.
#include "platform/qtview/Gdi.h"

// Pictures are drawn only where they can be shown: a window run, not an invisible one.
bool CanDrawSettingsPictures();
// Clears the picture and selects a new white 1-pixel pen kept as the window's CurvePen (the previous
// one deleted), with the drawing position at (x, y).
void BeginCurveDrawing(gdi::Picture& pic, int x, int y);
// The grid's background: the program folder's image/chanmapbevel.bmp into picMIDIInMapBack; a
// missing or broken file leaves it empty (logged), and the grid is then drawn without it.
void LoadMIDIInMapBack();
