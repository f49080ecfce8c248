#pragma once
// The override window on screen: its labels and sliders as the models hold them, the separator lines,
// and closing as hiding.
class QWidget;

// Shows the window and brings it to the front (made on first use; nothing without a window system).
void ShowOverrideOtherWindow();
// The window when it exists (tests and screenshots), else nullptr.
QWidget* OverrideOtherWidget();
// Deletes the window (its models are about to go: tests).
void DestroyOverrideOtherWindow();
