#pragma once
// What every control view shares: binding to the model's ViewRefresh, the common properties
// (position, visibility, enabled state, tooltip, font, colours) and the mouse and focus events.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/controls/Controls.h"

namespace qtview {

inline QString Qs(const std::string& s) { return QString::fromStdString(s); }

// Pixel size of a point size on the 96-dpi screen the forms were laid out for.
int FontPixelSize(float points);

// Applies the model's common properties to the widget.
void ApplyCommon(QWidget* w, const ctl::Control& model);

// Binds view w to model: the model's ViewRefresh applies the common properties and then runs
// refreshOwn (the kind's own properties); mouse, double-click and focus events of w reach the
// model's User* calls. Runs the refresh once now.
void BindView(QWidget* w, ctl::Control& model, std::function<void()> refreshOwn);

// Whether a mouse event at pos (container's pixels) was passed on to the container by an enabled child
// view: Qt hands a mouse event a widget leaves unused to its parent, while a classic control's mouse
// events are its own. A disabled child's events belong to its container, as in the classic windows.
bool MouseFromChildView(QWidget* container, QPoint pos);

// "&&" -> "&", "&x" -> "x": the classic mnemonic marks, for widgets that show plain text.
QString WithoutMnemonics(const QString& caption);
// The caption in Qt's own mnemonic notation (both use "&" and "&&").
inline QString MnemonicCaption(const std::string& caption) { return Qs(caption); }

}  // namespace qtview
