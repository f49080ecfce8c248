// Views that draw: picture boxes (they only blit their persistent picture), shapes, lines and frames.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>

#include "platform/qtview/ControlViews.h"
#include "platform/qtview/Gdi.h"
#include "platform/qtview/KindViews.h"
#include "platform/qtview/ViewBinding.h"

namespace qtview {

namespace {

class PictureBoxView : public QWidget {
 public:
  PictureBoxView(ctl::PictureBox& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    gdi::Picture& pic = gdi::PictureOf(model_);
    int inset = model_.BorderStyle() ? 2 : 0;
    if (inset) {
      gdi::Picture frame(width(), height(), gdi::Colour3DFace);
      frame.DrawEdge({0, 0, width(), height()}, gdi::EDGE_SUNKEN, gdi::BF_RECT);
      p.drawImage(0, 0, frame.Image());
    }
    p.drawImage(inset, inset, pic.Image());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) model_.UserClick();
  }

 private:
  ctl::PictureBox& model_;
};

class ShapeView : public QWidget {
 public:
  ShapeView(ctl::Shape& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // shapes take no clicks
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    int bw = model_.BorderWidth();
    QPen pen = bw > 0 ? QPen(ModelColour(model_.BorderColor(), Qt::black), bw) : QPen(Qt::NoPen);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(model_.FillStyle() == 0 ? QBrush(ModelColour(model_.FillColor(), Qt::black)) : QBrush());
    QRectF r(0, 0, width(), height());
    int kind = model_.ShapeType();
    if (kind == ctl::Shape::Square || kind == ctl::Shape::Circle || kind == ctl::Shape::RoundedSquare) {
      qreal side = std::min(r.width(), r.height());
      r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // The outline lies inside the control's rectangle.
    qreal half = bw / 2.0;
    r.adjust(half, half, -std::max<qreal>(half, 1), -std::max<qreal>(half, 1));
    switch (kind) {
      case ctl::Shape::Oval:
      case ctl::Shape::Circle:
        p.drawEllipse(r);
        break;
      case ctl::Shape::RoundedRectangle:
      case ctl::Shape::RoundedSquare: {
        qreal radius = std::min(r.width(), r.height()) / 6.0;
        p.drawRoundedRect(r, radius, radius);
        break;
      }
      default:
        p.drawRect(r);
    }
  }

 private:
  ctl::Shape& model_;
};

// A line control covers the rectangle its two ends span.
class LineView : public QWidget {
 public:
  LineView(ctl::Line& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void Place() {
    int pad = std::max(model_.BorderWidth(), 1);
    int l = std::min(model_.X1(), model_.X2()) - pad, t = std::min(model_.Y1(), model_.Y2()) - pad;
    int r = std::max(model_.X1(), model_.X2()) + pad, b = std::max(model_.Y1(), model_.Y2()) + pad;
    setGeometry(l, t, r - l + 1, b - t + 1);
    origin_ = QPoint(l, t);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ModelColour(model_.BorderColor(), Qt::black), std::max(model_.BorderWidth(), 1)));
    p.drawLine(QPoint(model_.X1(), model_.Y1()) - origin_, QPoint(model_.X2(), model_.Y2()) - origin_);
  }

 private:
  ctl::Line& model_;
  QPoint origin_;
};

// The classic frame: an etched border whose top line the caption interrupts, or a plain area.
class FrameView : public QWidget {
 public:
  FrameView(ctl::Frame& model, QWidget* parent) : QWidget(parent), model_(model) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (model_.BorderStyle() == 0) return;
    QPainter p(this);
    QFontMetrics fm(font());
    QString caption = WithoutMnemonics(Qs(model_.Caption()));
    int top = fm.height() / 2;
    QColor shadow = QColor::fromRgb(gdi::ToQRgb(gdi::Colour3DShadow));
    QColor light = QColor::fromRgb(gdi::ToQRgb(gdi::Colour3DHighlight));
    // A check box or option button standing on the top line (a caption that can be ticked) covers it, as
    // the classic opaque box did: the line stops at its edges instead of striking through its text.
    // The box may be the frame's own child or stand beside it, over its edge.
    QRegion border(rect());
    QObjectList near = children();
    if (parentWidget() != nullptr) near += parentWidget()->children();
    for (QObject* o : near) {
      auto* box = qobject_cast<QAbstractButton*>(o);
      if (!box || qobject_cast<QPushButton*>(box) || box->isHidden()) continue;
      const QRect g = box->parentWidget() == this ? box->geometry() : box->geometry().translated(-pos());
      if (g.top() <= top + 1 && g.bottom() >= top) border -= QRect(g.left(), top, g.width(), 2);
    }
    p.setClipRegion(border);
    p.setPen(light);
    p.drawRect(1, top + 1, width() - 2, height() - top - 2);
    p.setPen(shadow);
    p.drawRect(0, top, width() - 2, height() - top - 2);
    p.setClipping(false);
    if (caption.isEmpty()) return;
    QRect text(8, 0, fm.horizontalAdvance(caption) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, caption);
  }

 private:
  ctl::Frame& model_;
};

}  // namespace

QWidget* MakePictureBoxView(ctl::PictureBox& model, QWidget* parent) {
  auto* w = new PictureBoxView(model, parent);
  BindView(w, model, [w] { w->update(); });
  return w;
}

QWidget* MakeShapeView(ctl::Shape& model, QWidget* parent) {
  auto* w = new ShapeView(model, parent);
  BindView(w, model, [w] { w->update(); });
  return w;
}

QWidget* MakeLineView(ctl::Line& model, QWidget* parent) {
  auto* w = new LineView(model, parent);
  BindView(w, model, [w] { w->Place(); });
  return w;
}

QWidget* MakeFrameView(ctl::Frame& model, QWidget* parent) {
  auto* w = new FrameView(model, parent);
  BindView(w, model, [w, &model] {
    w->setAutoFillBackground(model.BackColor() >= 0);
    w->update();
  });
  return w;
}

}  // namespace qtview
