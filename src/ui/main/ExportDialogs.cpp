#include "ui/main/ExportDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "config/SettingsInterface.h"
#include "core/LangMessages.h"
#include "platform/system/FpTraps.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

bool HaveWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Two arrows at the height of the value: dark red towards the small end, dark green towards the best.
class Arrows : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int y = height() / 2, w = width();
    auto arrow = [&](QColor c, int from, int to) {
      p.setPen(QPen(c, 2));
      p.drawLine(from, y, to, y);
      const int head = to > from ? -6 : 6;
      p.drawLine(to, y, to + head, y - 5);
      p.drawLine(to, y, to + head, y + 5);
    };
    arrow(QColor(0xC0, 0, 0), w / 2 - 20, 4);
    arrow(QColor(0, 0xC0, 0), w / 2 + 20, w - 4);
  }
};

}  // namespace

std::string AskSaveFileName(const std::string& title, const std::string& defaultName, const std::string& filter) {
  if (!HaveWindows()) return {};
  FpTrapSuspend qtWork;
  const size_t bar = filter.find('|');
  const std::string description = filter.substr(0, bar);
  const std::string pattern = bar == std::string::npos ? std::string() : filter.substr(bar + 1);
  QString chosen = QFileDialog::getSaveFileName(nullptr, Text(title), Text(defaultName),
                                                Text(description + " (" + pattern + ")"));
  return chosen.toStdString();
}

void ShowOGGSetupDialog() {
  if (!HaveWindows()) return;
  FpTrapSuspend qtWork;
  QDialog dialog;
  dialog.setWindowTitle(Text(GetLangMessage(85)));
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(new QLabel(Text(GetLangMessage(86)), &dialog));
  auto* value = new QLabel(&dialog);
  value->setAlignment(Qt::AlignCenter);
  auto* valueRow = new QHBoxLayout();
  auto* arrows = new Arrows(&dialog);
  arrows->setMinimumSize(200, 16);
  valueRow->addWidget(arrows);
  column->addWidget(value);
  column->addLayout(valueRow);
  auto* sliderRow = new QHBoxLayout();
  sliderRow->addWidget(new QLabel("0", &dialog));
  auto* slider = new QSlider(Qt::Horizontal, &dialog);
  slider->setObjectName("sldQuality");
  slider->setRange(0, 10);
  slider->setPageStep(1);
  slider->setTickPosition(QSlider::TicksBelow);
  sliderRow->addWidget(slider);
  sliderRow->addWidget(new QLabel("10", &dialog));
  column->addLayout(sliderRow);
  auto* buttons = new QHBoxLayout();
  auto* ok = new QPushButton(Text(GetLangMessage(39)), &dialog);
  auto* cancel = new QPushButton(Text(GetLangMessage(40)), &dialog);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  column->addLayout(buttons);

  QObject::connect(slider, &QSlider::valueChanged, [value](int v) { value->setText(QString::number(v)); });
  const int last = GetLastOGGQuality();
  slider->setValue(last < 0 ? 6 : last);
  value->setText(QString::number(slider->value()));
  QObject::connect(ok, &QPushButton::clicked, [&] {
    FpTrapGuard handler;
    SetOGGQuality(slider->value());
    dialog.done(QDialog::Accepted);
  });
  // Cancel, Esc and the close box all reject: the export is cancelled (the close box reports nothing,
  // which leaves the -1 the export set before asking, so -1 is the same answer).
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(&dialog, &QDialog::rejected, [] {
    FpTrapGuard handler;
    SetOGGQuality(-1);
  });
  dialog.exec();
}
