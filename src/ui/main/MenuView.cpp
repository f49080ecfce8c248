// The popup menus' view: a QMenu built from the menu model, shown at the cursor, answering the chosen
// command id. The owner-drawn category entries of the instrument menu are drawn by a proxy style at
// 220 x 17 pixels: tick, first program, the skin's range glyph, last program, caption.
#include "ui/main/MenuView.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "platform/controls/Menu.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/TextFit.h"
#include "platform/system/FpTraps.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/InstMenuFont.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"

namespace {

// An owner-drawn entry carries its item data in front of its caption, between two U+0001 marks, so
// that the style (which sees only the entry's text) can tell it apart.
const QChar kMark(0x0001);

QString OwnerDrawText(int32_t itemData, const std::string& caption) {
  return kMark + QString::number(itemData) + kMark + QString::fromStdString(caption);
}

int32_t OwnerDrawData(const QString& text, QString* caption = nullptr) {
  if (!text.startsWith(kMark)) return 0;
  const int end = text.indexOf(kMark, 1);
  if (end < 0) return 0;
  if (caption != nullptr) *caption = text.mid(end + 1);
  return text.mid(1, end - 1).toInt();
}

QColor FromColourValue(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// ilMenuText image n (1 to 4) with its magenta made transparent.
QImage MenuGlyph(int n) {
  const ctl::BitmapPtr& b = SkinPictures().ilMenuText[size_t(n - 1)];
  return b ? qtview::ToQImage(*b, 0xFF00FF) : QImage();
}

class InstMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_MenuItem)
      if (const auto* m = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
        if (OwnerDrawData(m->text) >= 1000) return QSize(220, 17);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                   const QWidget* widget) const override {
    if (element == CE_MenuItem) {
      if (const auto* m = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QString caption;
        const int32_t data = OwnerDrawData(m->text, &caption);
        if (data >= 1000) {
          DrawCategoryEntry(*m, p, data, caption);
          return;
        }
      }
    }
    QProxyStyle::drawControl(element, option, p, widget);
  }

 private:
  void DrawCategoryEntry(const QStyleOptionMenuItem& m, QPainter* p, int32_t data, const QString& caption) const {
    const bool selected = (m.state & State_Selected) != 0;
    const MainForm& h = Hub();
    const QRect r = m.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(r, FromColourValue(selected ? h.MenuHighlightColour : h.MenuBackColour));
    QFont font = MenuFont();
    font.setStyleStrategy(QFont::NoAntialias);
    p->setFont(font);
    p->setPen(selected ? Qt::white : Qt::black);
    const int32_t g = InstCatFirstProgram(data);
    if (InstCatTicked(data)) p->drawImage(r.left() + 2, r.top(), MenuGlyph(selected ? 4 : 3));
    const int top = r.top() + 1;
    const auto text = [&](int left, const QString& s, int flags) {
      p->drawText(QRect(left, top, 1000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | flags, s);
    };
    text(r.left() + 25, QString::fromStdString(PadString(std::to_string(g), " ", 3, false)), Qt::TextHideMnemonic);
    p->drawImage(r.left() + 46, top, MenuGlyph(selected ? 2 : 1));
    text(r.left() + 65, QString::fromStdString(PadString(std::to_string(g + 7), " ", 3, false)), Qt::TextHideMnemonic);
    p->setFont(CategoryCaptionFont(caption));
    text(r.left() + kCategoryCaptionLeft, caption, Qt::TextShowMnemonic);
    if (m.menuItemType == QStyleOptionMenuItem::SubMenu) {
      QStyleOption arrow(m);
      arrow.rect = QRect(r.right() - 12, r.top() + 3, 9, r.height() - 6);
      QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, p, nullptr);
    }
    p->restore();
  }
};

QStyle* MenuStyle() {
  static InstMenuStyle* style = new InstMenuStyle();  // lives for the whole run
  return style;
}

void Fill(QMenu& menu, int32_t hMenu) {
  menu.setStyle(MenuStyle());
  for (int32_t pos = 0; pos < ctl::GetMenuItemCount(hMenu); ++pos) {
    const ctl::MenuEntry* e = ctl::MenuEntryAt(hMenu, pos);
    if (!e->IsVisible()) continue;
    if (e->Separator) {
      menu.addSeparator();
      continue;
    }
    const QString text = e->OwnerDraw ? OwnerDrawText(e->ItemData, e->Caption()) : QString::fromStdString(e->Caption());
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
  }
}

}  // namespace

QFont CategoryCaptionFont(const QString& caption) {
  QFont font = MenuFont();
  font.setStyleStrategy(QFont::NoAntialias);
  return qtview::FittedFont(font, caption, QSize(kCategoryCaptionRoom, 17), kCategoryCaptionFlags);
}

QMenu* BuildPopupMenu(int32_t hMenu) {
  auto* menu = new QMenu();
  Fill(*menu, hMenu);
  return menu;
}

int32_t TrackPopupMenuAtCursor(int32_t hMenu) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !MainWindow().Visible()) return 0;
  FpTrapSuspend qtWork;  // the menu runs Qt's own loop and drawing
  QMenu* menu = BuildPopupMenu(hMenu);
  QAction* chosen = menu->exec(QCursor::pos());
  const int32_t id = chosen != nullptr ? chosen->data().toInt() : 0;
  delete menu;
  return id;
}
