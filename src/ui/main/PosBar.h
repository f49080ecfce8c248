#pragma once
// The position bar of the playback bar: the skin's empty bar with the full bar drawn over it up to
// PosBarPixel, and its click area.

// Sets the bar up unless the program runs invisible (then the bar is never drawn).
void SetUpPosBarIfVisible();
void SetUpPosBar();
void DrawPosBar();
