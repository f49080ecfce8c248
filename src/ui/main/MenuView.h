#pragma once
// The popup menus on screen: a QMenu built from a menu model, whose owner-drawn category entries are
// drawn by the instrument menu's style.
#include <cstdint>

class QMenu;

// A menu (with its submenus) for a menu model; the caller owns it.
QMenu* BuildPopupMenu(int32_t hMenu);
