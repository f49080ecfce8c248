#pragma once
// The Sound Canvas display beside the first row of channel boxes: a 16-character text line that centres
// short texts and scrolls long ones, and a 16 x 16 dot page shown for a while. The engine's GS display
// messages call the first three.
#include <cstdint>
#include <string>

// Draws stored page 1 to 10 of SCPageData, shows it and restarts its hide timer.
void ShowSCPage(uint8_t Page);
// Hides the dot page and stops its timer (also called directly for a "show page 0" message).
void tmrSCPageHide_Timer();
// Shows a display text (nothing while seeking or with the display switched off).
void SetSCText(const std::string& Text);

void DrawSCText(int32_t start);
void SetSCTextVisible(bool Visible);
void tmrSCTextHide_Timer();
void tmrSCTextScroll_Timer();
