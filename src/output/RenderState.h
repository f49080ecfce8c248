#pragma once
// Offline rendering share of the hub.
#include <string>

struct RenderState {
  std::string WAVFileName;  // target of the export under way
  int OGGQualityCur = -1;   // quality of the export under way; -1 = not chosen or cancelled
  int OGGQuality = -1;      // remembered quality ("OGGQuality" setting); -1 = ask every time
  bool RenderStopRequested = false;  // the program is asked to end: the render closes its file early
  bool RenderFileBusy = false;       // the output file is being written or finished: the end waits for it
  bool RenderStopClicked = false;    // Stop was clicked during the render under way
};
