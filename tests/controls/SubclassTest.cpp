// Window subclassing: clients see a widget's events before, after or instead of its own handling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/controls/ObjectError.h"
#include "ui/controls/Subclass.h"

namespace {

std::vector<std::string> calls;

// A widget whose own handling is recorded and answers with a known result.
class RecordingWidget : public QWidget {
 public:
  bool ownResult = true;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User || e->type() == QEvent::User + 1) {
      calls.push_back("own");
      return ownResult;
    }
    return QWidget::event(e);
  }
};

class Client : public ISubclass {
 public:
  Client(std::string name, int32_t mode, int32_t result) : name_(std::move(name)), mode_(mode), result_(result) {}
  int32_t MsgResponse() const override { return mode_; }
  void SetMsgResponse(int32_t m) override { mode_ = m; }
  int32_t WindowProc(QObject*, int32_t iMsg, QEvent*) override {
    calls.push_back(name_ + ":" + std::to_string(iMsg) + "/" + std::to_string(GetCurrentMessage()));
    return result_;
  }

 private:
  std::string name_;
  int32_t mode_;
  int32_t result_;
};

constexpr int32_t kMsg = QEvent::User;
constexpr int32_t kOtherMsg = QEvent::User + 1;

// Delivers an event through Qt and returns the dispatcher's result.
int32_t Deliver(QObject* w, int32_t type = kMsg) {
  QEvent e(static_cast<QEvent::Type>(type));
  bool finished = false;
  int32_t result = SubclassWindowProc(w, &e, finished);
  if (!finished) w->event(&e);
  return result;
}

int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ObjectError& e) {
    return e.Number - ObjectErrorNumber(0);
  }
  return 0;
}

TEST(Subclass, OrderAndResultFollowTheFirstAttachedClientsMode) {
  struct Case {
    int32_t mode;
    std::vector<std::string> order;
    int32_t result;
  };
  const std::string m = std::to_string(kMsg) + "/" + std::to_string(kMsg);
  const Case cases[] = {
      {MsgResponseOldAfter, {"second:" + m, "first:" + m, "own"}, 0},  // own handling answers false
      {MsgResponseOldBefore, {"second:" + m, "own", "first:" + m}, 11},
      {MsgResponseClientOnly, {"second:" + m, "first:" + m}, 11},
  };
  for (const Case& c : cases) {
    RecordingWidget w;
    w.ownResult = false;
    Client first("first", c.mode, 11), second("second", MsgResponseOldAfter, 22);
    SubclassAttachMessage(&first, &w, kMsg);
    SubclassAttachMessage(&second, &w, kMsg);
    calls.clear();
    QEvent e(static_cast<QEvent::Type>(kMsg));
    QCoreApplication::sendEvent(&w, &e);  // through Qt's own delivery
    EXPECT_EQ(calls, c.order) << "mode " << c.mode;
    calls.clear();
    bool finished = false;
    EXPECT_EQ(SubclassWindowProc(&w, &e, finished), c.result) << "mode " << c.mode;
    EXPECT_TRUE(finished);
    SubclassDetachMessage(&first, &w, kMsg);
    SubclassDetachMessage(&second, &w, kMsg);
  }
}

TEST(Subclass, EventsWithoutClientsReachTheWidgetUnchanged) {
  RecordingWidget w;
  Client a("a", MsgResponseClientOnly, 5);
  SubclassAttachMessage(&a, &w, kMsg);
  calls.clear();
  QEvent e(static_cast<QEvent::Type>(kOtherMsg));
  QCoreApplication::sendEvent(&w, &e);
  EXPECT_EQ(calls, std::vector<std::string>{"own"});
  SubclassDetachMessage(&a, &w, kMsg);
}

TEST(Subclass, DetachingInAnyOrderRestoresTheWidgetOnlyAtTheLastOne) {
  for (bool firstGoesFirst : {true, false}) {
    RecordingWidget w;
    Client a("a", MsgResponseClientOnly, 1), b("b", MsgResponseClientOnly, 2);
    SubclassAttachMessage(&a, &w, kMsg);
    SubclassAttachMessage(&b, &w, kMsg);
    SubclassAttachMessage(&a, &w, kOtherMsg);  // same client, another event: allowed
    EXPECT_EQ(w.property(("C" + std::to_string(reinterpret_cast<intptr_t>(&w))).c_str()).toInt(), 3);

    SubclassDetachMessage(firstGoesFirst ? &a : &b, &w, kMsg);
    calls.clear();
    Deliver(&w);
    EXPECT_EQ(calls.size(), 1u);  // the remaining client alone, still instead of the widget
    EXPECT_EQ(calls[0].substr(0, 1), firstGoesFirst ? "b" : "a");

    SubclassDetachMessage(firstGoesFirst ? &b : &a, &w, kMsg);
    SubclassDetachMessage(&a, &w, kOtherMsg);
    SubclassDetachMessage(&a, &w, kOtherMsg);  // not attached any more: nothing
    EXPECT_TRUE(w.dynamicPropertyNames().isEmpty());
    calls.clear();
    QEvent e(static_cast<QEvent::Type>(kMsg));
    QCoreApplication::sendEvent(&w, &e);
    EXPECT_EQ(calls, std::vector<std::string>{"own"});
  }
}

TEST(Subclass, RefusedAttachmentsLeaveThePropertiesAsTheyWere) {
  RecordingWidget w;
  Client a("a", MsgResponseClientOnly, 1);
  SubclassAttachMessage(&a, &w, kMsg);
  const auto before = w.dynamicPropertyNames();
  EXPECT_EQ(ErrorOf([&] { SubclassAttachMessage(&a, &w, kMsg); }), SubclassErrAlreadyHandled);
  EXPECT_EQ(w.dynamicPropertyNames(), before);
  EXPECT_EQ(ErrorOf([&] { SubclassAttachMessage(&a, nullptr, kMsg); }), SubclassErrInvalidWindow);

  QThread other;
  QObject elsewhere;
  elsewhere.moveToThread(&other);
  EXPECT_EQ(ErrorOf([&] { SubclassAttachMessage(&a, &elsewhere, kMsg); }), SubclassErrExternalWindow);
  EXPECT_TRUE(elsewhere.dynamicPropertyNames().isEmpty());
  SubclassDetachMessage(&a, &w, kMsg);

  try {
    SubclassAttachMessage(&a, nullptr, kMsg);
  } catch (const ObjectError& e) {
    EXPECT_EQ(e.Description, "Invalid window");
    EXPECT_NE(e.Source.find(".WindowProc"), std::string::npos);
  }
}

TEST(Subclass, AClientGoneIsNeverCalled) {
  RecordingWidget w;
  Client keeper("keeper", MsgResponseOldAfter, 0);
  SubclassAttachMessage(&keeper, &w, kMsg);
  {
    Client brief("brief", MsgResponseClientOnly, 0);
    SubclassAttachMessage(&brief, &w, kMsg);
    SubclassDetachMessage(&brief, &w, kMsg);
  }
  calls.clear();
  Deliver(&w);
  EXPECT_EQ(calls, (std::vector<std::string>{"keeper:" + std::to_string(kMsg) + "/" + std::to_string(kMsg), "own"}));
  SubclassDetachMessage(&keeper, &w, kMsg);
}

TEST(Subclass, GSubclassForwardsToTheEngine) {
  RecordingWidget w;
  Client a("a", MsgResponseClientOnly, 7);
  GSubclass g;
  g.AttachMessage(&a, &w, kMsg);
  calls.clear();
  EXPECT_EQ(Deliver(&w), 7);
  EXPECT_EQ(g.CurrentMessage(), kMsg);
  QEvent e(static_cast<QEvent::Type>(kMsg));
  EXPECT_EQ(g.CallOldWindowProc(&w, &e), 1);
  g.DetachMessage(&a, &w, kMsg);
  EXPECT_EQ(g.CallOldWindowProc(&w, &e), 0);  // not hooked any more
}

}  // namespace
