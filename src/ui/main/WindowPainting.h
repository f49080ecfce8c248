#pragma once
// Drawing into the internal windows' persistent images with the classic conventions: colours as
// &HBBGGRR, no antialiasing, block copies clipped to the image (overlapping copies allowed).
#include <QColor>
#include <QImage>
#include <cstdint>
#include <string>

#include "platform/controls/Controls.h"
#include "ui/main/UiState.h"

// A label's alignment is kept in its Style, numbered as the classic label's Alignment.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 1;
inline constexpr int kAlignCentre = 2;

inline QColor ColourFromBGR(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst; both may be the same image.
void CopyImageArea(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h);
// A label's caption in its rectangle, font, alignment and text colour, word-wrapped when asked.
void DrawLabelInto(QImage& image, const ctl::Control& label, bool wrap);
void DrawLineInto(QImage& image, int x1, int y1, int x2, int y2, int32_t colour);
// One text from the top of a rectangle, not clipped to it; right-aligned or left-aligned.
void DrawTextAt(QImage& image, const GUIRect& r, const std::string& text, const std::string& fontName,
                int pixelSize, int32_t colour, bool rightAlign);
// The font of a control as drawn on screen (the design's 8.25 pt is 11 px).
QFont ControlFont(const ctl::Control& c);
