// Control models: events raised where the classic controls raise them, and the form registry.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/controls/Form.h"

using namespace ctl;

namespace {
struct Counter {
  int n = 0;
  Handler Fn() {
    return [this] { ++n; };
  }
};
}  // namespace

TEST(Controls, CheckBoxClicksOnlyOnChangedValue) {
  Form f("SettingsForm");
  auto& chk = f.Add<CheckBox>("chkUseEffects");
  Counter clicks;
  chk.Click = clicks.Fn();
  chk.SetValue(vbUnchecked);  // unchanged
  EXPECT_EQ(clicks.n, 0);
  chk.SetValue(vbChecked);
  chk.SetValue(vbChecked);
  EXPECT_EQ(clicks.n, 1);
  chk.SetValue(7);  // refused
  EXPECT_EQ(chk.Value(), vbChecked);
  chk.SetValue(vbGrayed);
  chk.UserClick();  // grayed -> checked
  EXPECT_EQ(chk.Value(), vbChecked);
  chk.UserClick();
  EXPECT_EQ(chk.Value(), vbUnchecked);
  EXPECT_EQ(clicks.n, 4);
  chk.SetEnabled(false);
  chk.UserClick();  // a disabled box ignores the user, not the code
  EXPECT_EQ(chk.Value(), vbUnchecked);
  chk.SetValue(vbChecked);
  EXPECT_EQ(clicks.n, 5);
}

TEST(Controls, HandlerSeesNewValueAndMayReenter) {
  Form f;
  auto& chk = f.Add<CheckBox>("chkA");
  std::vector<int> seen;
  chk.Click = [&] {
    seen.push_back(chk.Value());
    if (chk.Value() == vbChecked) chk.SetValue(vbUnchecked);  // a handler that refuses the tick
  };
  chk.SetValue(vbChecked);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  EXPECT_EQ(chk.Value(), vbUnchecked);
}

TEST(Controls, OptionButtonsAreGroupedByContainer) {
  Form f;
  auto& frame = f.Add<Frame>("frmMWS1");
  auto& a = f.Add<OptionButton>("optA", -1, &frame);
  auto& b = f.Add<OptionButton>("optB", -1, &frame);
  auto& other = f.Add<OptionButton>("optOther");
  Counter ca, cb;
  a.Click = ca.Fn();
  b.Click = cb.Fn();
  other.SetValue(true);
  a.SetValue(true);
  EXPECT_TRUE(a.Value());
  EXPECT_TRUE(other.Value());  // another group
  b.UserClick();
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  b.SetValue(true);  // already on: no second Click
  EXPECT_EQ(ca.n, 1);
  EXPECT_EQ(cb.n, 1);
}

TEST(Controls, ComboBoxListIndexAndText) {
  Form f;
  auto& cb = f.Add<ComboBox>("cbGUILang");
  cb.SetStyle(2);
  Counter clicks;
  cb.Click = clicks.Fn();
  cb.AddItem("English");
  cb.AddItem("Deutsch");
  cb.AddItem("Anfang", 0);
  EXPECT_EQ(cb.NewIndex(), 0);
  EXPECT_EQ(cb.List(1), "English");
  EXPECT_EQ(cb.List(9), "");
  cb.SetListIndex(1);
  EXPECT_EQ(cb.Text(), "English");
  cb.SetListIndex(1);
  cb.SetListIndex(3);   // beyond the list: refused
  cb.SetListIndex(-2);  // refused
  EXPECT_EQ(clicks.n, 1);
  cb.AddItem("Aaa", 0);  // the selection keeps its entry
  EXPECT_EQ(cb.ListIndex(), 2);
  EXPECT_EQ(clicks.n, 1);
  cb.SetText("deutsch");  // a drop-down list selects by text
  EXPECT_EQ(cb.ListIndex(), 3);
  EXPECT_EQ(cb.Text(), "Deutsch");
  cb.SetText("Klingon");
  EXPECT_EQ(cb.ListIndex(), 3);
  EXPECT_EQ(clicks.n, 2);
  cb.RemoveItem(3);
  EXPECT_EQ(cb.ListIndex(), -1);
  EXPECT_EQ(cb.Text(), "");
  cb.SetListIndex(0);
  cb.Clear();
  EXPECT_EQ(cb.ListCount(), 0);
  EXPECT_EQ(cb.ListIndex(), -1);
  EXPECT_EQ(clicks.n, 3);  // Clear raises nothing
}

TEST(Controls, EditableComboAndTextBoxRaiseChange) {
  Form f;
  auto& cb = f.Add<ComboBox>("cbEdit");
  auto& txt = f.Add<TextBox>("txtValue");
  Counter cc, tc;
  cb.Change = cc.Fn();
  txt.Change = tc.Fn();
  cb.AddItem("one");
  cb.SetText("free text");
  cb.SetText("free text");
  txt.SetText("42");
  txt.SetText("42");
  txt.SetLocked(true);
  txt.UserEdit("43");  // a locked box ignores typing
  EXPECT_EQ(cc.n, 1);
  EXPECT_EQ(tc.n, 1);
  EXPECT_EQ(txt.Text(), "42");
}

TEST(Controls, SliderClampsAndRaisesChangeFromCodeScrollFromUser) {
  Form f;
  auto& sld = f.Add<Slider>("sldGUIFPS");
  sld.SetMin(1);
  sld.SetMax(6);
  EXPECT_EQ(sld.Value(), 1);  // the range pulled the value in
  std::vector<std::string> events;
  sld.Scroll = [&] { events.push_back("Scroll"); };
  sld.Change = [&] { events.push_back("Change" + std::to_string(sld.Value())); };
  sld.SetValue(99);
  sld.SetValue(6);
  sld.UserScroll(3);
  sld.UserScroll(3);
  sld.SetMax(2);
  EXPECT_EQ(events, (std::vector<std::string>{"Change6", "Scroll", "Change3", "Scroll", "Change2"}));
}

TEST(Controls, FormFindsByNameKindAndIndexInCreationOrder) {
  Form f("frmOverride");
  auto& lbl = f.Add<Label>("lblTitle");
  auto& s2 = f.Add<Slider>("ucsReverb", 2);
  auto& s0 = f.Add<Slider>("ucsReverb", 0);
  f.Add<CheckBox>("chkX");
  f.Add<Slider>("ucsReverb", 1);
  EXPECT_EQ(f.Find("LBLTITLE"), &lbl);  // names are case-insensitive
  EXPECT_EQ(f.FindAs<Label>("lblTitle"), &lbl);
  EXPECT_EQ(f.FindAs<Slider>("lblTitle"), nullptr);  // wrong kind
  EXPECT_EQ(f.Find("ucsReverb"), nullptr);           // an array needs its index
  EXPECT_EQ(&f.Get<Slider>("ucsReverb", 2), &s2);
  EXPECT_THROW(f.Get<Slider>("ucsReverb", 5), std::out_of_range);
  auto arr = f.Array("ucsReverb");
  ASSERT_EQ(arr.size(), 3u);
  EXPECT_EQ(arr[0], &s0);
  EXPECT_EQ(arr[2], &s2);
  auto sliders = f.OfKind(Kind::Slider);
  ASSERT_EQ(sliders.size(), 3u);
  EXPECT_EQ(sliders[0], &s2);  // creation order
  EXPECT_EQ(f.Controls().size(), 5u);
  EXPECT_EQ(f.Controls()[0], &lbl);
  EXPECT_THROW(f.Add<Slider>("ucsReverb", 1), std::invalid_argument);
  EXPECT_THROW(f.Add<Slider>("ucsReverb"), std::invalid_argument);
  EXPECT_THROW(f.Add<Label>("lblTitle", 0), std::invalid_argument);
  EXPECT_THROW(f.Add<Label>(""), std::invalid_argument);
}

TEST(Controls, ViewRefreshAndUnload) {
  Form f;
  auto& lbl = f.Add<Label>("lblInfo");
  int refreshes = 0;
  lbl.ViewRefresh = [&](Control&) { ++refreshes; };
  lbl.SetCaption("a");
  lbl.SetCaption("a");
  lbl.Move(1, 2, 3, 4);
  EXPECT_EQ(refreshes, 2);
  f.Unload = [](int& cancel) { cancel = 1; };
  EXPECT_FALSE(f.RequestUnload());
  f.Unload = nullptr;
  EXPECT_TRUE(f.RequestUnload());
}

TEST(Controls, WindowTimerFiresWhileEnabled) {
  Form f;
  auto& tmr = f.Add<Timer>("tmrSilence");
  int ticks = 0;
  tmr.OnTimer = [&] {
    if (++ticks == 3) tmr.SetEnabled(false);
  };
  tmr.SetInterval(5);
  QElapsedTimer clock;
  clock.start();
  while (ticks < 3 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  clock.restart();
  while (clock.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(ticks, 3);  // disabled from inside its own tick: no more
  tmr.Fire();  // disabled: nothing
  EXPECT_EQ(ticks, 3);
}

TEST(Controls, HandlersRunWithFloatingPointTrapsViewsWithout) {
  Form f;
  auto& chk = f.Add<CheckBox>("chkTraps");
  bool inHandler = false, inView = true;
  chk.Click = [&] { inHandler = FpTrapsActive(); };
  chk.ViewRefresh = [&](Control&) { inView = FpTrapsActive(); };
  chk.SetValue(vbChecked);
#ifdef KORVIL_UNOPT
  EXPECT_TRUE(inHandler);
#else
  EXPECT_FALSE(inHandler);
#endif
  EXPECT_FALSE(inView);
  EXPECT_FALSE(FpTrapsActive());  // restored after the event
}

TEST(Controls, TextBoxLimitsWhatTheUserEntersNotWhatCodeSets) {
  Form f("SettingsForm");
  auto& txt = f.Add<TextBox>("txtMaxNumOscs");
  txt.SetMaxLength(3);
  struct Case {
    const char* typed;
    const char* kept;
  };
  for (Case c : {Case{"48", "48"}, Case{"1234", "123"}, Case{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"}}) {
    txt.UserEdit(c.typed);
    EXPECT_EQ(txt.Text(), c.kept) << c.typed;
  }
  txt.SetText("123456");  // code is not limited
  EXPECT_EQ(txt.Text(), "123456");
  txt.SetLocked(true);
  txt.UserEdit("9");
  EXPECT_EQ(txt.Text(), "123456");
}
