// Mouse events of any widget through subclassing: what the handlers get and what the widget still sees.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/controls/ComboMouse.h"

namespace {

class Watched : public QWidget {
 public:
  std::vector<std::string> seen;

 protected:
  void mousePressEvent(QMouseEvent*) override { seen.push_back("press"); }
  void mouseReleaseEvent(QMouseEvent*) override { seen.push_back("release"); }
  void mouseDoubleClickEvent(QMouseEvent*) override { seen.push_back("dblclick"); }
  void contextMenuEvent(QContextMenuEvent*) override { seen.push_back("context"); }
};

struct Recorder {
  std::vector<std::string> log;
  void Attach(clsComboMouse& m, std::vector<std::string>* widgetLog) {
    auto rec = [this, widgetLog](const char* name) {
      return [this, widgetLog, name](int16_t& b, int16_t& s, float& x, float& y) {
        log.push_back(std::string(name) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                      std::to_string(int(x)) + "," + std::to_string(int(y)) +
                      " seen:" + std::to_string(widgetLog->size()));
      };
    };
    m.MouseDown = rec("down");
    m.MouseUp = rec("up");
    m.MouseMove = rec("move");
  }
};

// A widget hooked with handlers that record each call (the hook runs before the widget's own handling).
struct HookedWidget {
  Watched widget;
  clsComboMouse mouse;
  Recorder handlers;
  HookedWidget() {
    handlers.Attach(mouse, &widget.seen);
    mouse.HookComboMouse(&widget);
  }
};

void Send(QWidget& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods, QPoint at) {
  QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, mods);
  QCoreApplication::sendEvent(&w, &e);
}

TEST(ComboMouse, HandlersRunBeforeTheWidgetWithButtonAndShiftFromTheEvent) {
  HookedWidget h;
  Send(h.widget, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
       {30, 40});
  Send(h.widget, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::AltModifier, {30, 40});
  Send(h.widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier, {1, 2});
  EXPECT_EQ(h.handlers.log,
            (std::vector<std::string>{"down 2 3 30,40 seen:0", "up 0 4 30,40 seen:1", "down 3 0 1,2 seen:2"}));
  EXPECT_EQ(h.widget.seen, (std::vector<std::string>{"press", "release", "press"}));
}

TEST(ComboMouse, DoubleClickRaisesDownThenUpThenReachesTheWidget) {
  HookedWidget h;
  Send(h.widget, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {5, 6});
  EXPECT_EQ(h.handlers.log, (std::vector<std::string>{"down 1 0 5,6 seen:0", "up 1 0 5,6 seen:0"}));
  EXPECT_EQ(h.widget.seen, std::vector<std::string>{"dblclick"});
}

TEST(ComboMouse, MiddleAndSideButtonsRaiseNothingButReachTheWidget) {
  HookedWidget h;
  for (Qt::MouseButton b : {Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    Send(h.widget, QEvent::MouseButtonPress, b, b | Qt::LeftButton, Qt::ShiftModifier, {7, 8});
    Send(h.widget, QEvent::MouseButtonDblClick, b, b, Qt::NoModifier, {7, 8});
    Send(h.widget, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoModifier, {7, 8});
  }
  EXPECT_TRUE(h.handlers.log.empty());
  EXPECT_EQ(h.widget.seen.size(), 9u);
  // a move with the middle button held is still a move, and reports no button
  Send(h.widget, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, Qt::NoModifier, {9, 9});
  EXPECT_EQ(h.handlers.log, std::vector<std::string>{"move 0 0 9,9 seen:9"});
}

TEST(ComboMouse, ContextMenuCancelKeepsItFromTheWidget) {
  for (bool cancel : {false, true}) {
    Watched w;
    clsComboMouse m;
    int raised = 0;
    m.ContextMenu = [&](bool& Cancel) {
      ++raised;
      EXPECT_FALSE(Cancel);
      Cancel = cancel;
    };
    m.HookComboMouse(&w);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), w.mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(&w, &e);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(w.seen.size(), cancel ? 0u : 1u);
  }
}

TEST(ComboMouse, HookingAgainMovesToTheNewWidgetAndNoWidgetLeavesItUnhooked) {
  Watched first, second;
  QComboBox combo;
  clsComboMouse m;
  int downs = 0;
  m.MouseDown = [&](int16_t&, int16_t&, float&, float&) { ++downs; };
  m.HookComboMouse(&first);
  m.HookComboMouse(&second);
  Send(first, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {1, 1});
  EXPECT_EQ(downs, 0);
  EXPECT_TRUE(first.dynamicPropertyNames().isEmpty());
  Send(second, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {1, 1});
  EXPECT_EQ(downs, 1);
  m.HookComboMouse(&combo);
  EXPECT_EQ(m.HookedWindow(), &combo);
  m.HookComboMouse(nullptr);
  EXPECT_EQ(m.HookedWindow(), nullptr);
  EXPECT_TRUE(combo.dynamicPropertyNames().isEmpty());
  m.UnhookComboMouse();  // nothing hooked: nothing happens
}

TEST(ComboMouse, AnObjectEndedIsNeverCalledAgain) {
  Watched w;
  int downs = 0;
  {
    clsComboMouse m;
    m.MouseDown = [&](int16_t&, int16_t&, float&, float&) { ++downs; };
    m.HookComboMouse(&w);
  }
  Send(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {1, 1});
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(w.seen, std::vector<std::string>{"press"});
}

}  // namespace
