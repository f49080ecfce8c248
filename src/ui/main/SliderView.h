#pragma once
// The view of a ucSlider: a widget that paints the slider's surface as the control lays it out and
// hands it the user's keys and mouse.
class QWidget;
class ucSlider;

// A child of parent at (left, top), sized by the slider itself.
QWidget* MakeUcSliderView(ucSlider& model, QWidget* parent, int left, int top);
