#pragma once
// The font of the owner-drawn category entries: the system's menu font until CreateMenuFont made one.
// Views only (needs the window system).
#include <QFont>

QFont MenuFont();
