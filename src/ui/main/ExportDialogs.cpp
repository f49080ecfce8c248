#include "ui/main/ExportDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "config/SettingsInterface.h"
#include "core/LangMessages.h"
#include "platform/system/FpTraps.h"
#include "ui/main/MainWindowView.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

bool HaveWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// An arrow across its own width at its middle height, drawn with lines 2 pixels wide: dark red pointing to
// the small end left of the value, dark green pointing to the best end right of it.
class Arrow : public QWidget {
 public:
  Arrow(QColor colour, bool pointsLeft, QWidget* parent) : QWidget(parent), colour_(colour), left_(pointsLeft) {
    setMinimumSize(80, 12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(colour_, 2));
    const int y = height() / 2, tip = left_ ? 4 : width() - 4, tail = left_ ? width() - 8 : 8;
    const int back = left_ ? 6 : -6;
    p.drawLine(tail, y, tip, y);
    p.drawLine(tip, y, tip + back, y - 5);
    p.drawLine(tip, y, tip + back, y + 5);
  }

 private:
  QColor colour_;
  bool left_;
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
  // owned by the main window and modal (exec), placed in the middle of the screen
  QDialog dialog(MainWindowWidget());
  dialog.setObjectName("frmOGGSetup");
  dialog.setWindowTitle(Text(GetLangMessage(85)));
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* column = new QVBoxLayout(&dialog);
  column->setSizeConstraint(QLayout::SetFixedSize);
  auto* qualityText = new QLabel(Text(GetLangMessage(86)), &dialog);
  qualityText->setObjectName("lblQualityText");
  column->addWidget(qualityText);
  auto* value = new QLabel(&dialog);
  value->setObjectName("lblQualityVal");
  value->setAlignment(Qt::AlignCenter);
  value->setMinimumWidth(24);
  auto* valueRow = new QHBoxLayout();
  valueRow->addWidget(new Arrow(QColor(0xC0, 0, 0), true, &dialog), 1);
  valueRow->addWidget(value);
  valueRow->addWidget(new Arrow(QColor(0, 0xC0, 0), false, &dialog), 1);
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
  dialog.adjustSize();
  if (QScreen* screen = dialog.screen()) dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  dialog.exec();
}
