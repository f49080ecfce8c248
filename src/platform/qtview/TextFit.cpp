// Fitting texts into the boxes the windows fix for them.
#include "platform/qtview/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <iterator>

namespace qtview {

namespace {

// How a line of text gives way at each size, in the order tried: letters narrower (percent of their
// width) and closer together (pixels between two letters). Wrapped text only gets smaller, which
// keeps it easy to read.
struct Squeeze {
  int Stretch;
  qreal Spacing;
};
constexpr Squeeze kSqueezes[] = {{100, 0.0}, {100, -0.5}, {90, 0.0}, {90, -0.5}, {80, 0.0}, {80, -0.5}};
// The smallest font a text may shrink to: two thirds of its own size, never below 8 pixels.
int FloorPixels(int pixels) { return std::max(std::min(pixels, 8), (pixels * 2 + 2) / 3); }

int PixelsOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// A widget remembers the font the window gave it and the font fitted from that, so that a later fit
// (the text or the box changed) starts again from the font the window asked for.
constexpr const char* kBaseFont = "korvilFitBaseFont";
constexpr const char* kFittedFont = "korvilFittedFont";

QFont BaseFont(const QWidget& w) {
  const QVariant fitted = w.property(kFittedFont);
  if (!fitted.isValid()) return w.font();
  const QFont base = w.property(kBaseFont).value<QFont>();
  if (fitted.value<QFont>() == w.font()) return base;
  // The window set its font again since, starting from the fitted one: keep what it set, unsqueezed.
  QFont now = w.font();
  now.setStretch(base.stretch());
  now.setLetterSpacing(base.letterSpacingType(), base.letterSpacing());
  return now;
}

void SetFittedFont(QWidget& w, const QFont& base, const QFont& fitted) {
  w.setProperty(kBaseFont, base);
  w.setProperty(kFittedFont, fitted);
  if (w.font() != fitted) w.setFont(fitted);
}

}  // namespace

bool TextFits(const QFont& font, const QString& text, const QSize& box, int flags) {
  const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), INT_MAX / 4), flags, text);
  return need.width() <= box.width() && need.height() <= box.height();
}

QFont FittedFont(const QFont& font, const QString& text, const QSize& box, int flags) {
  if (text.isEmpty() || TextFits(font, text, box, flags)) return font;
  const int pixels = PixelsOf(font);
  QFont tried = font;
  const size_t squeezes = (flags & Qt::TextWordWrap) != 0 ? 1 : std::size(kSqueezes);
  for (int px = pixels; px >= FloorPixels(pixels); --px) {
    for (size_t i = 0; i < squeezes; ++i) {
      const Squeeze& squeeze = kSqueezes[i];
      if (px == pixels && squeeze.Stretch == 100 && squeeze.Spacing == 0) continue;  // did not fit
      tried = font;
      tried.setPixelSize(px);
      tried.setStretch(squeeze.Stretch);
      tried.setLetterSpacing(QFont::AbsoluteSpacing, squeeze.Spacing);
      if (TextFits(tried, text, box, flags)) return tried;
    }
  }
  return tried;
}

int LabelTextFlags(const QLabel& label) {
  int flags = static_cast<int>(QStyle::visualAlignment(label.layoutDirection(), label.alignment()));
  if (label.wordWrap()) flags |= Qt::TextWordWrap;
  if (label.buddy() != nullptr) flags |= Qt::TextShowMnemonic;
  return flags;
}

QRect LabelTextRect(const QLabel& label, const QFont& font) {
  // as the label lays out plain text: inside frame and margin, and a framed label indents by half an "x"
  QRect r = label.contentsRect();
  const int margin = label.margin();
  r.adjust(margin, margin, -margin, -margin);
  int indent = label.indent();
  if (indent < 0 && label.frameWidth() > 0) indent = QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2 - margin;
  if (indent > 0) {
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (align & Qt::AlignLeft) r.setLeft(r.left() + indent);
    if (align & Qt::AlignRight) r.setRight(r.right() - indent);
    if (align & Qt::AlignTop) r.setTop(r.top() + indent);
    if (align & Qt::AlignBottom) r.setBottom(r.bottom() - indent);
  }
  return r;
}

QRect LineEditTextRect(const QLineEdit& edit) {
  QStyleOptionFrame opt;
  opt.initFrom(&edit);
  opt.rect = edit.contentsRect();
  opt.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  QRect r = edit.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &edit).marginsRemoved(edit.textMargins());
  // the line edit keeps 2 pixels free at each side, and one more for the cursor behind the text
  return r.adjusted(2, 0, -3, 0);
}

QRect ButtonTextRect(const QAbstractButton& button) {
  QStyleOptionButton opt;
  opt.initFrom(&button);
  opt.text = button.text();
  const bool check = qobject_cast<const QCheckBox*>(&button) != nullptr;
  return button.style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt,
                                        &button);
}

QRect ComboBoxTextRect(const QComboBox& combo) {
  if (combo.isEditable() && combo.lineEdit() != nullptr) {
    const QRect r = LineEditTextRect(*combo.lineEdit());
    return r.translated(combo.lineEdit()->geometry().topLeft());
  }
  QStyleOptionComboBox opt;
  opt.initFrom(&combo);
  opt.editable = false;
  opt.frame = combo.hasFrame();
  opt.subControls = QStyle::SC_All;
  // the closed box shows its entry one pixel inside the edit field at each side
  return combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo).adjusted(1, 0, -1, 0);
}

void FitLabelText(QLabel& label) {
  const QFont base = BaseFont(label);
  const QRect room = LabelTextRect(label, base);
  int flags = LabelTextFlags(label);
  // a label one line tall shows a line: it narrows as a line does, rather than wrap out of sight
  if (room.height() < 2 * QFontMetrics(base).height()) flags &= ~Qt::TextWordWrap;
  SetFittedFont(label, base, FittedFont(base, label.text(), room.size(), flags));
}

void FitLineEditText(QLineEdit& edit) {
  const QFont base = BaseFont(edit);
  const QRect room = LineEditTextRect(edit);
  SetFittedFont(edit, base, FittedFont(base, edit.text(), QSize(room.width(), INT_MAX / 4), Qt::TextSingleLine));
}

void FitComboBoxText(QComboBox& combo) {
  const QFont base = BaseFont(combo);
  const QRect room = ComboBoxTextRect(combo);
  SetFittedFont(combo, base,
                FittedFont(base, combo.currentText(), QSize(room.width(), INT_MAX / 4), Qt::TextSingleLine));
}

void FitButtonText(QAbstractButton& button) {
  const QFont base = BaseFont(button);
  const QRect room = ButtonTextRect(button);
  const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
  SetFittedFont(button, base, FittedFont(base, button.text(), QSize(room.width(), INT_MAX / 4), flags));
}

}  // namespace qtview
