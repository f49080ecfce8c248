#pragma once
// The configuration window on screen: a Qt window that hosts the views of the window's control models
// (made on first show and kept, hidden, until the models go), hides instead of closing, passes every
// key to SettingsForm_KeyDown before its controls see it, and gives six combo boxes their mouse events
// through clsComboMouse for the hover help.
class QWidget;

// The settings button's action: the window shown (made on first use where a display exists), in the
// normal state, in front, and the preview animation enabled when its tab is shown.
void ShowSettingsForm();
// The window's view, nullptr until it was first shown (tests, screen shots).
QWidget* SettingsFormView();
// Removes the view (before the models go).
void DestroySettingsFormView();

// The six combo-box hooks: made at start-up unless running invisible, attached to the combo boxes'
// views whenever those exist; removed in reverse order at shutdown.
void HookAllCombos();
void UnhookAllCombos();
