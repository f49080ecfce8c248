#include "platform/qtview/TabStripView.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <algorithm>

#include "platform/qtview/ControlViews.h"
#include "platform/qtview/KindViews.h"
#include "platform/qtview/ViewBinding.h"

namespace qtview {

namespace {
constexpr int kIconGap = 4;    // between icon and caption
constexpr int kRowExtra = 8;   // above and below the caption together
}  // namespace

TabStripView::TabStripView(ctl::TabStrip& model, QWidget* parent) : QWidget(parent), model_(model) {}

QRect TabStripView::TabRect(int i) const {
  return i >= 0 && i < Count() ? tabs_[static_cast<size_t>(i)].Rect : QRect();
}

QString TabStripView::TabText(int i) const {
  return i >= 0 && i < Count() ? tabs_[static_cast<size_t>(i)].Text : QString();
}

void TabStripView::Reload() {
  tabs_.assign(static_cast<size_t>(model_.TabCount()), Tab{});
  const auto& pictures = model_.TabPictures();
  for (size_t i = 0; i < tabs_.size(); ++i) {
    tabs_[i].Text = MnemonicCaption(model_.TabCaption(static_cast<int>(i)));
    if (i < pictures.size() && pictures[i] && !pictures[i]->Empty())
      tabs_[i].Icon = ToQImage(*pictures[i], model_.TabPictureMaskColor());
  }
  // one access key per tab (the letter after "&"): it selects the tab as a click does
  for (QShortcut* k : keys_) delete k;
  keys_.clear();
  for (size_t i = 0; i < tabs_.size(); ++i) {
    const QKeySequence key = QKeySequence::mnemonic(tabs_[i].Text);
    if (key.isEmpty()) continue;
    auto* shortcut = new QShortcut(key, this);
    const int index = static_cast<int>(i);
    QObject::connect(shortcut, &QShortcut::activated, this, [this, index] {
      if (isVisible() && isEnabled()) model_.UserSelect(index);
    });
    keys_.push_back(shortcut);
  }
  Layout();
}

void TabStripView::Layout() {
  // each tab as wide as the style makes a tab of its caption and icon
  const QFontMetrics fm(font());
  int rowHeight = 0;
  std::vector<int> widths;
  for (const Tab& t : tabs_) {
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.text = t.Text;
    opt.shape = QTabBar::RoundedNorth;
    int w = fm.horizontalAdvance(WithoutMnemonics(t.Text)) + style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this);
    int h = fm.height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this);
    if (!t.Icon.isNull()) {
      w += t.Icon.width() + kIconGap;
      h = std::max(h, t.Icon.height() + kRowExtra);
    }
    const QSize size = style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, QSize(w, h), this);
    widths.push_back(size.width());
    rowHeight = std::max(rowHeight, size.height());
  }
  // rows filled in order, each as full as the width allows
  const int available = std::max(width(), 1);
  std::vector<std::vector<size_t>> rows(1);
  int used = 0;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (!rows.back().empty() && used + widths[i] > available) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += widths[i];
  }
  // the selected tab's row lies next to the page; the rows keep their order round it
  const size_t selected = static_cast<size_t>(std::max(model_.SelectedIndex(), 0));
  size_t selectedRow = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    if (std::find(rows[r].begin(), rows[r].end(), selected) != rows[r].end()) selectedRow = r;
  std::rotate(rows.begin(), rows.begin() + static_cast<long>((selectedRow + 1) % rows.size()), rows.end());
  const bool stretch = rows.size() > 1;
  for (size_t r = 0; r < rows.size(); ++r) {
    int total = 0;
    for (size_t i : rows[r]) total += widths[i];
    const int spare = stretch ? std::max(available - total, 0) : 0;
    int x = 0;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      const size_t i = rows[r][k];
      // the spare room shared out so that the row ends at the right edge
      const int share = spare * static_cast<int>(k + 1) / static_cast<int>(rows[r].size()) -
                        spare * static_cast<int>(k) / static_cast<int>(rows[r].size());
      const int w = widths[i] + share;
      tabs_[i].Rect = QRect(x, static_cast<int>(r) * rowHeight, w, rowHeight);
      x += w;
    }
  }
  header_ = static_cast<int>(rows.size()) * rowHeight;
  update();
}

int TabStripView::TabAt(QPoint p) const {
  for (int i = 0; i < Count(); ++i)
    if (tabs_[static_cast<size_t>(i)].Rect.contains(p)) return i;
  return -1;
}

void TabStripView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionTabWidgetFrame page;
  page.initFrom(this);
  page.rect = QRect(0, header_ - 1, width(), height() - header_ + 1);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &page, &p, this);
  const int selected = model_.SelectedIndex();
  p.setClipRect(0, 0, width(), header_ + 1);  // the style's selected tab reaches down into the page
  // the selected tab last, over its neighbours
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < Count(); ++i) {
      if ((i == selected) != (pass == 1)) continue;
      const Tab& t = tabs_[static_cast<size_t>(i)];
      QStyleOptionTab opt;
      opt.initFrom(this);
      opt.rect = t.Rect;
      opt.text = t.Text;
      opt.shape = QTabBar::RoundedNorth;
      opt.position = QStyleOptionTab::Middle;
      if (!t.Icon.isNull()) {
        opt.icon = QIcon(QPixmap::fromImage(t.Icon));
        opt.iconSize = t.Icon.size();
      }
      if (i == selected) opt.state |= QStyle::State_Selected;
      style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
    }
  }
}

void TabStripView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const int i = TabAt(e->position().toPoint());
  if (i >= 0) model_.UserSelect(i);
}

QWidget* MakeTabStripView(ctl::TabStrip& model, QWidget* parent) {
  auto* w = new TabStripView(model, parent);
  BindView(w, model, [w] { w->Reload(); });
  return w;
}

}  // namespace qtview
