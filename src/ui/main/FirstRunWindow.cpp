#include "ui/main/FirstRunWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "platform/system/FpTraps.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

class FirstRunWindow : public QWidget {
 public:
  FirstRunWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName("frmFirstRun");
    setWindowTitle("Korvil-tan");
    setFixedSize(393, 241);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    title_ = AddLabel("lblTitle", "Korvil-tan", QColor(0x40, 0x80, 0xFF), 16, 12, 22);
    preparing_ = AddLabel("lblPreparing", "Preparing for first run...", Qt::cyan, 46, 10, 20);
    sorting_ = AddLabel("lblCurrentlySorting", "Currently sorting:", Qt::cyan, 70, 10, 20);
    fileName_ = AddLabel("lblFilename", "", Qt::cyan, 96, 13, 28);
    QFont bold = fileName_->font();
    bold.setBold(true);
    fileName_->setFont(bold);
    info_ = AddLabel("lblInfoText",
                     "NOTE: If Korvil fails to run afterwards, please check that its program folder is "
                     "complete and writable.",
                     QColor(0x00, 0x80, 0x80), 132, 9, 60);
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("cmdExit");
    exit_->setGeometry(156, 200, 81, 25);
    exit_->hide();
    QObject::connect(exit_, &QPushButton::clicked, [] {
      // Ends the process at once: nothing of the program has started.
      std::fflush(nullptr);
      _exit(1);
    });
  }

  void SetFileName(const std::string& name) {
    fileName_->setText(Text(name));
    fileName_->repaint();
  }
  void ShowError(const std::string& heading, const std::string& info) {
    preparing_->setText("Failed to prepare for first run!");
    sorting_->setText(Text(heading));
    info_->setText(Text(info));
    for (QLabel* l : {preparing_, sorting_, info_}) SetColour(l, Qt::red);
    exit_->show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QColor(0x00, 0x00, 0x80));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.drawRect(3, 3, width() - 7, height() - 7);
  }

 private:
  QLabel* AddLabel(const char* name, const char* text, const QColor& colour, int top, int pointSize, int height) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setGeometry(12, top, 369, height);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    SetColour(l, colour);
    return l;
  }
  static void SetColour(QLabel* l, const QColor& colour) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
  }

  QLabel* title_;
  QLabel* preparing_;
  QLabel* sorting_;
  QLabel* fileName_;
  QLabel* info_;
  QPushButton* exit_;
};

FirstRunWindow*& Window() {
  static FirstRunWindow* w = nullptr;  // lives for the whole run once shown
  return w;
}

}  // namespace

bool ShowFirstRunFile(const std::string& fileName) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  FpTrapSuspend qtWork;
  FirstRunWindow*& w = Window();
  if (!w) {
    w = new FirstRunWindow();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
  }
  w->show();  // also once hidden after an earlier check
  w->SetFileName(fileName);
  return true;
}

void ShowFirstRunErrorTexts(const std::string& heading, const std::string& info) {
  FpTrapSuspend qtWork;
  if (FirstRunWindow* w = Window()) w->ShowError(heading, info);
}

void HideFirstRunWindow() {
  FpTrapSuspend qtWork;
  if (FirstRunWindow* w = Window()) w->hide();
}

void PutTextOnClipboard(const std::string& text) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  FpTrapSuspend qtWork;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(Text(text));
}
