#pragma once
// The view of a tab strip: the classic control's tabs, in as many rows as its width needs (each row of
// several stretched to the full width, the selected tab's row next to the page, as the classic multi-row
// strip does), with the tab icons and access keys; the page below is a plain panel that the frames of
// the tabs cover.
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "platform/controls/Controls.h"

class QShortcut;

namespace qtview {

class TabStripView : public QWidget {
  Q_OBJECT

 public:
  TabStripView(ctl::TabStrip& model, QWidget* parent);

  int Count() const { return static_cast<int>(tabs_.size()); }
  // Where tab i stands (empty outside the tabs), its caption as shown, the selected tab.
  QRect TabRect(int i) const;
  QString TabText(int i) const;
  int CurrentIndex() const { return model_.SelectedIndex(); }
  // Height of the tab rows.
  int HeaderHeight() const { return header_; }

  // Re-reads the model (captions, icons, selection) and lays the tabs out again.
  void Reload();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override { Layout(); }

 private:
  struct Tab {
    QString Text;
    QImage Icon;
    QRect Rect;
  };
  void Layout();
  int TabAt(QPoint p) const;

  ctl::TabStrip& model_;
  std::vector<Tab> tabs_;
  std::vector<QShortcut*> keys_;
  int header_ = 0;
};

}  // namespace qtview
