#include "platform/qtview/WindowActivation.h"

#include <QApplication>
#include <QWidget>

#include "platform/system/FpTraps.h"

bool ActivateWindowTitled(const std::string& titlePart) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  FpTrapSuspend qtWork;
  const QString part = QString::fromStdString(titlePart);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->windowTitle().contains(part, Qt::CaseInsensitive)) continue;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
    return true;
  }
  return false;
}
