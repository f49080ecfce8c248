#include "platform/qtview/MessageBoxView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "platform/system/FpTraps.h"

namespace {
int& AutoPress() {
  static int index = -1;
  return index;
}

// The boxes up at the moment, innermost last.
std::vector<QMessageBox*>& ShownBoxes() {
  static std::vector<QMessageBox*> boxes;
  return boxes;
}

MessageBoxViewShown& LastShown() {
  static MessageBoxViewShown shown;
  return shown;
}

QMessageBox::Icon IconOf(int icon) {
  switch (icon) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct ButtonRole {
  QMessageBox::StandardButton Button;
  int Result;
};
}  // namespace

void SetMessageBoxViewAutoPress(int index) { AutoPress() = index; }

void DismissShownMessageBoxes() {
  for (QMessageBox* box : ShownBoxes()) box->reject();
}

const MessageBoxViewShown& LastMessageBoxViewShown() { return LastShown(); }

int ShowMessageBoxView(const MessageBoxViewRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  // The box runs Qt's own event loop and drawing: no floating-point traps inside it.
  FpTrapSuspend suspend;
  std::vector<ButtonRole> buttons;
  switch (request.Style) {
    case 1: buttons = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}}; break;
    case 3: buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}}; break;
    case 4: buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}}; break;
    default: buttons = {{QMessageBox::Ok, 1}}; break;
  }
  QString prompt = QString::fromStdString(request.Prompt);
  prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(IconOf(request.Icon), QString::fromStdString(request.Title), prompt, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  std::vector<QAbstractButton*> made;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* b = box.addButton(buttons[i].Button);
    if (static_cast<int>(i) < request.CaptionCount && !request.Captions[i].empty())
      b->setText(QString::fromStdString(request.Captions[i]));
    made.push_back(b);
  }
  // Escape and the close button answer Cancel, or OK on a box with one button, as the system box does;
  // a Yes-and-No box can only be answered by one of its buttons.
  if (buttons.size() == 1)
    box.setEscapeButton(made[0]);
  else if (buttons.back().Button == QMessageBox::Cancel)
    box.setEscapeButton(made.back());
  box.setDefaultButton(qobject_cast<QPushButton*>(made[0]));
  MessageBoxViewShown& shown = LastShown();
  shown = MessageBoxViewShown{};
  shown.Title = box.windowTitle().toStdString();
  shown.Text = box.text().toStdString();
  shown.ButtonCount = static_cast<int>(made.size());
  for (std::size_t i = 0; i < made.size() && i < 3; ++i) shown.Buttons[i] = made[i]->text().toStdString();
  if (AutoPress() >= 0) {
    int index = AutoPress();
    QTimer::singleShot(0, &box, [&box, &made, index] {
      if (index < static_cast<int>(made.size())) made[static_cast<std::size_t>(index)]->click();
      else box.reject();
    });
  }
  ShownBoxes().push_back(&box);
  box.exec();
  std::erase(ShownBoxes(), &box);
  QAbstractButton* clicked = box.clickedButton();
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i] == clicked) return buttons[i].Result;
  return buttons.size() == 1 ? buttons[0].Result : 0;
}
