#pragma once
// Texts in boxes whose size the window fixes. The windows were laid out for narrower fonts than ours:
// where a text would be cut off, its letters narrow and close up and then its font shrinks, down to a
// readable floor, so that the box keeps its place and size and the text shows whole.
#include <QFont>
#include <QRect>
#include <QString>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qtview {

// Whether text, laid out with the Qt::TextFlag / alignment flags (Qt::TextWordWrap for wrapped text),
// fits inside a box of that size with font.
bool TextFits(const QFont& font, const QString& text, const QSize& box, int flags);

// font when text fits with it; else the largest, least squeezed variant of it that fits (letters
// narrowed and closed up first, then smaller sizes), or the smallest tried when none does.
QFont FittedFont(const QFont& font, const QString& text, const QSize& box, int flags);

// Where a label draws its text with font, and how it lays it out (inside its frame and indent).
QRect LabelTextRect(const QLabel& label, const QFont& font);
int LabelTextFlags(const QLabel& label);
// Where a line edit and a combo box's edit field show their text.
QRect LineEditTextRect(const QLineEdit& edit);
QRect ComboBoxTextRect(const QComboBox& combo);
// Where a check box or option button shows its caption, right of its box.
QRect ButtonTextRect(const QAbstractButton& button);

// Give each widget the font that makes its text fit, starting from the font it was given (the model's).
// Run them after every change of the text, the font or the size.
void FitLabelText(QLabel& label);
void FitLineEditText(QLineEdit& edit);
void FitComboBoxText(QComboBox& combo);
void FitButtonText(QAbstractButton& button);

}  // namespace qtview
