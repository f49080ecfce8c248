// The popup menus' view: a QMenu built from the menu model, shown at the cursor, answering the chosen
// command id.
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "platform/controls/Menu.h"
#include "platform/system/FpTraps.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/MainWindowModel.h"

namespace {

void Fill(QMenu& menu, int32_t hMenu) {
  for (int32_t pos = 0; pos < ctl::GetMenuItemCount(hMenu); ++pos) {
    const ctl::MenuEntry* e = ctl::MenuEntryAt(hMenu, pos);
    if (!e->IsVisible()) continue;
    if (e->Separator) {
      menu.addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(e->Caption());
    QAction* action = nullptr;
    if (e->SubMenu != 0) {
      QMenu* sub = menu.addMenu(text);
      Fill(*sub, e->SubMenu);
      action = sub->menuAction();
    } else {
      action = menu.addAction(text);
      action->setData(e->ID);
    }
    action->setEnabled(e->IsEnabled());
    if (e->IsChecked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (e->OwnerDraw) action->setProperty("korvilItemData", e->ItemData);
  }
}

}  // namespace

int32_t TrackPopupMenuAtCursor(int32_t hMenu) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !MainWindow().Visible()) return 0;
  FpTrapSuspend qtWork;  // the menu runs Qt's own loop and drawing
  QMenu menu;
  Fill(menu, hMenu);
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen != nullptr ? chosen->data().toInt() : 0;
}
