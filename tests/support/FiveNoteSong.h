#pragma once
// A 40-second song of five notes, at 0, 5, 15, 25 and 40 seconds, put straight into the hub: enough for the
// tests (and the probe programs) that seek and step through a song without loading a file.
#include "hub/MainForm.h"

inline void UseFiveNoteSong() {
  MainForm& h = Hub();
  h.EventTimeMs = {0, 5000, 15000, 25000, 40000};
  h.EventStatus = {0x90, 0x90, 0x90, 0x90, 0x90};
  h.EventData1 = h.EventData2 = {60, 60, 60, 60, 60};
  h.EventText.assign(5, "");
  h.EventCount = 5;
  h.DurationMs = 40000;
}
