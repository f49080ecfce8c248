// Text on pictures: transparent, unsmoothed, laid out as the classic DrawText does.
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/qtview/Gdi.h"

namespace gdi {

namespace {

// Point sizes are for a 96-dpi screen; the pixel size keeps text independent of the image's dpi.
int PixelSizeOf(float points) { return std::max(1, static_cast<int>(std::lrint(points * 96.0 / 72.0))); }

struct Line {
  QString Text;
  int Underline = -1;  // index of the character a prefix "&" underlines
};

// "&&" -> "&", "&x" -> "x" (underlined).
Line StripPrefix(const QString& s) {
  Line out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
      ++i;
      if (s[i] != QLatin1Char('&') && out.Underline < 0) out.Underline = static_cast<int>(out.Text.size());
    }
    out.Text += s[i];
  }
  return out;
}

std::vector<QString> SplitParagraphs(const QString& text, bool singleLine) {
  std::vector<QString> out;
  QString cur;
  for (int i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      if (singleLine) continue;
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  out.push_back(cur);
  return out;
}

// Greedy breaks at blanks; a word wider than the box keeps a line of its own. The blanks in front of a
// paragraph belong to its first line and count for its width (headings such as "  Data   1" are
// spaced to break there), while the blanks where a line breaks vanish.
void WrapInto(const QString& para, int width, const QFontMetrics& fm, std::vector<QString>& lines) {
  if (fm.horizontalAdvance(para) <= width) {
    lines.push_back(para);
    return;
  }
  const auto blanksFrom = [&para](int i) {
    while (i < para.size() && para[i] == QLatin1Char(' ')) ++i;
    return i;
  };
  int i = blanksFrom(0);
  QString cur = para.left(i);
  bool curHasWord = false;
  while (i < para.size()) {
    int j = i;
    while (j < para.size() && para[j] != QLatin1Char(' ')) ++j;
    const QString word = para.mid(i, j - i);
    const QString tryLine = cur + word;
    if (curHasWord && fm.horizontalAdvance(tryLine) > width) {
      while (cur.endsWith(QLatin1Char(' '))) cur.chop(1);
      lines.push_back(cur);
      cur = word;
    } else {
      cur = tryLine;
    }
    curHasWord = true;
    const int next = blanksFrom(j);
    cur += para.mid(j, next - j);  // the blanks up to the next word
    i = next;
  }
  // trailing blanks stay when they fit (they move a centred or right-aligned line)
  while (cur.endsWith(QLatin1Char(' ')) && fm.horizontalAdvance(cur) > width) cur.chop(1);
  lines.push_back(cur);
}

}  // namespace

QFont Picture::EffectiveFont() const {
  if (!model_) return font_;
  // A picture box without a font of its own has the classic dialog font.
  QFont f(model_->FontName().empty() ? QStringLiteral("MS Sans Serif") : QString::fromStdString(model_->FontName()));
  f.setPixelSize(PixelSizeOf(model_->FontSize()));
  f.setBold(model_->FontBold());
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

const QFont& Picture::Font() const {
  if (model_ && (model_->FontName() != fontName_ || model_->FontSize() != fontSize_ ||
                 model_->FontBold() != fontBold_)) {
    font_ = EffectiveFont();
    fontName_ = model_->FontName();
    fontSize_ = model_->FontSize();
    fontBold_ = model_->FontBold();
  }
  return font_;
}

void Picture::SetFont(const QFont& font) {
  font_ = font;
  font_.setStyleStrategy(QFont::NoAntialias);
  if (model_) {
    model_->SetFontName(font.family().toStdString());
    if (font.pointSizeF() > 0) model_->SetFontSize(static_cast<float>(font.pointSizeF()));
    model_->SetFontBold(font.bold());
  }
}

void Picture::SetFontName(const std::string& face) {
  font_.setFamily(QString::fromStdString(face));
  if (model_) model_->SetFontName(face);
}

void Picture::SetFontSize(float points) {
  font_.setPixelSize(PixelSizeOf(points));
  if (model_) model_->SetFontSize(points);
}

void Picture::SetFontBold(bool bold) {
  font_.setBold(bold);
  if (model_) model_->SetFontBold(bold);
}

int Picture::TextWidth(std::string_view text) const {
  QFontMetrics fm(Font());
  return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int Picture::TextHeight() const { return QFontMetrics(Font()).height(); }

void Picture::TextOut(int x, int y, std::string_view text) {
  if (image_.isNull()) return;
  QPainter p(&image_);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(Font());
  p.setPen(QColor::fromRgb(ToQRgb(TextColor())));
  p.drawText(x, y + QFontMetrics(p.font()).ascent(),
             QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int Picture::DrawText(std::string_view text, RECT& r, unsigned flags) {
  const QFont& font = Font();
  QFontMetrics fm(font);
  bool single = flags & DT_SINGLELINE;
  std::vector<Line> lines;
  for (const QString& para : SplitParagraphs(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), single)) {
    Line stripped = (flags & DT_NOPREFIX) ? Line{para, -1} : StripPrefix(para);
    if (!(flags & DT_WORDBREAK) || single) {
      lines.push_back(stripped);
      continue;
    }
    std::vector<QString> wrapped;
    WrapInto(stripped.Text, r.Right - r.Left, fm, wrapped);
    int offset = 0;
    for (const QString& w : wrapped) {
      int under = stripped.Underline - offset;
      lines.push_back({w, under >= 0 && under < w.size() ? under : -1});
      offset += static_cast<int>(w.size()) + 1;
    }
  }
  int lineHeight = fm.height();
  int height = lineHeight * static_cast<int>(lines.size());
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, fm.horizontalAdvance(l.Text));
    r.Right = r.Left + widest;
    r.Bottom = r.Top + height;
    return height;
  }
  if (image_.isNull()) return height;
  int y = r.Top;
  if (single && (flags & DT_VCENTER)) y = r.Top + (r.Bottom - r.Top - lineHeight) / 2;
  if (single && (flags & DT_BOTTOM)) y = r.Bottom - lineHeight;
  QPainter p(&image_);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font);
  QColor colour = QColor::fromRgb(ToQRgb(TextColor()));
  p.setPen(colour);
  if (!(flags & DT_NOCLIP)) p.setClipRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  for (const Line& l : lines) {
    int w = fm.horizontalAdvance(l.Text);
    int x = r.Left;
    if (flags & DT_CENTER) x = r.Left + (r.Right - r.Left - w) / 2;
    else if (flags & DT_RIGHT) x = r.Right - w;
    p.drawText(x, y + fm.ascent(), l.Text);
    if (l.Underline >= 0) {
      int ux = x + fm.horizontalAdvance(l.Text.left(l.Underline));
      int uw = fm.horizontalAdvance(l.Text.at(l.Underline));
      p.fillRect(QRect(ux, y + fm.ascent() + 1, uw, 1), colour);
    }
    y += lineHeight;
  }
  return height;
}

}  // namespace gdi
