#pragma once
// The popup menus on screen: a QMenu built from a menu model, whose owner-drawn category entries are
// drawn by the instrument menu's style.
#include <QFont>
#include <QString>
#include <cstdint>

class QMenu;

// A category entry (220 pixels wide) shows its caption from x 125 up to the submenu arrow, which its
// right edge draws at x 207.
inline constexpr int kCategoryCaptionLeft = 125;
inline constexpr int kCategoryArrowLeft = 207;
inline constexpr int kCategoryCaptionRoom = kCategoryArrowLeft - 3 - kCategoryCaptionLeft;
inline constexpr int kCategoryCaptionFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;
// The font of a category caption: the menu font, closed up or smaller where the caption needs it.
QFont CategoryCaptionFont(const QString& caption);

// A menu (with its submenus) for a menu model; the caller owns it.
QMenu* BuildPopupMenu(int32_t hMenu);
