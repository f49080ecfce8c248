#pragma once
// The configuration window shown on the offscreen platform, with its views found by their models' names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include "platform/qtview/TabStripView.h"
#include <QTest>
#include <string>

#include "ConfigFixture.h"
#include "config/SettingsForm.h"
#include "config/SettingsWindow.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowControls.h"

class SettingsWindow : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    Hub().LocaleDecimal = ".";
  }
  // Start-up as the program runs it, then the settings button.
  QWidget* Open(const std::string* settings = nullptr) {
    StartWithSettings(settings);
    Hub().ProgramIsStarting = false;
    HookAllCombos();
    cmdSettings_Click();
    QWidget* w = SettingsFormView();
    if (w == nullptr) {
      ADD_FAILURE() << "the settings button showed no configuration window";
      return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 60000));
    return w;
  }
  template <class W = QWidget>
  W* View(const char* name) {
    if (SettingsFormView() == nullptr) {
      ADD_FAILURE() << "no configuration window to find " << name << " in";
      return nullptr;
    }
    W* w = SettingsFormView()->findChild<W*>(name);
    if (w == nullptr) ADD_FAILURE() << "no view of " << name;
    return w;
  }
  // Moves the mouse to the middle of a control's view (or to a point of it).
  void Hover(const char* name, QPoint at = {-1, -1}) {
    QWidget* v = View(name);
    ASSERT_NE(v, nullptr);
    QPoint p = at.x() < 0 ? v->rect().center() : at;
    QTest::mouseMove(SettingsFormView(), v->mapTo(SettingsFormView(), p));
  }
  QString Info() { return View<QLabel>("lblInfo")->text(); }
  // Pastes text over a text box's whole text, as a user does.
  void Paste(const char* box, const QString& text) {
    auto* edit = View<QLineEdit>(box);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QApplication::clipboard()->setText(text);
    edit->paste();
  }
  void SelectTab(int i) {
    auto* tabs = View<qtview::TabStripView>("tsConfig");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(i).center());
  }
};


// The information box's idle text as the window shows it.
inline constexpr const char* kIdleInfo = "\n\n\n               (Move mouse over any item for more information.)";
