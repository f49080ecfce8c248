#pragma once
// The Qt view of the sound and MIDI channel window: made when the window is first shown; it paints
// the window's labels, lines and system-mode picture from their models. Without a QApplication these
// do nothing.
class QWidget;

void ShowSoundChannelWindowView(bool Visible);
void CloseSoundChannelWindowView();
// The view, nullptr when it was never shown.
QWidget* SoundChannelWindowWidget();
