// Views bound to control models: what the user does reaches the model once, and what code sets on a
// model reaches the view without running a handler twice.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/Gdi.h"
#include "platform/qtview/TabStripView.h"

using namespace ctl;

namespace {

struct Count {
  int n = 0;
  Handler Fn() {
    return [this] { ++n; };
  }
};

// A small settings-like form with one of each kind, shown on the offscreen platform.
struct Shown {
  Form form{"TestForm"};
  CheckBox& chk = form.Add<CheckBox>("chkLoop");
  TextBox& txt = form.Add<TextBox>("txtMaxNumOscs");
  ComboBox& cb = form.Add<ComboBox>("cbSkin");
  Slider& sld = form.Add<Slider>("sldFPS");
  Frame& frm = form.Add<Frame>("frmMode");
  OptionButton& optA = form.Add<OptionButton>("optMode", 0, &frm);
  OptionButton& optB = form.Add<OptionButton>("optMode", 1, &frm);
  PictureBox& pic = form.Add<PictureBox>("picMWS");
  Label& lbl = form.Add<Label>("lblInfo");
  ListBox& lst = form.Add<ListBox>("lstItems");
  TabStrip& tabs = form.Add<TabStrip>("tsConfig");
  CommandButton& btn = form.Add<CommandButton>("cmdSettings");
  Shape& sha = form.Add<Shape>("shaSCText");
  QWidget host;
  qtview::FormViews views;

  Shown() {
    chk.Move(8, 8, 120, 20);
    txt.Move(8, 32, 60, 20);
    txt.SetMaxLength(3);
    cb.Move(8, 56, 120, 22);
    cb.SetStyle(2);
    for (const char* s : {"Default", "Blue", "Night"}) cb.AddItem(s);
    cb.SetListIndex(0);
    sld.Move(8, 82, 120, 24);
    sld.SetMax(60);
    frm.Move(140, 8, 140, 70);
    optA.Move(8, 20, 100, 20);
    optB.Move(8, 44, 100, 20);
    optA.SetValue(true);
    pic.Move(140, 90, 40, 30);
    lbl.Move(8, 110, 120, 20);
    lst.Move(200, 90, 80, 60);
    lst.AddItem("one");
    lst.AddItem("two");
    tabs.Move(8, 160, 280, 28);
    tabs.AddTab("&Sound system");
    tabs.AddTab("&Interface");
    btn.Move(300, 8, 30, 30);
    sha.Move(300, 50, 40, 20);
    host.resize(360, 200);
    views = qtview::MakeFormViews(form, &host);
    host.show();
  }
  template <class W>
  W* View(const Control& c) {
    return qobject_cast<W*>(views.ViewOf(c));
  }
};

}  // namespace

TEST(ControlViews, ViewsSitAtTheModelsPlacesInsideTheirContainers) {
  Shown s;
  QWidget* frame = s.views.ViewOf(s.frm);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(s.views.ViewOf(s.optB)->parentWidget(), frame);
  EXPECT_EQ(s.views.ViewOf(s.optB)->geometry(), QRect(8, 44, 100, 20));
  EXPECT_EQ(s.views.ViewOf(s.chk)->parentWidget(), &s.host);
  s.chk.Move(10, 12, 90, 18);
  EXPECT_EQ(s.views.ViewOf(s.chk)->geometry(), QRect(10, 12, 90, 18));
  s.chk.SetVisible(false);
  EXPECT_FALSE(s.views.ViewOf(s.chk)->isVisible());
  s.txt.SetEnabled(false);
  EXPECT_FALSE(s.views.ViewOf(s.txt)->isEnabled());
}

TEST(ControlViews, UserActionsReachTheModelOnce) {
  Shown s;
  Count chkClicks, cbClicks, changes, scrolls, sldChanges, optClicks, tabClicks, btnClicks, lstClicks;
  s.chk.Click = chkClicks.Fn();
  s.cb.Click = cbClicks.Fn();
  s.txt.Change = changes.Fn();
  s.sld.Scroll = scrolls.Fn();
  s.sld.Change = sldChanges.Fn();
  s.optB.Click = optClicks.Fn();
  s.tabs.Click = tabClicks.Fn();
  s.btn.Click = btnClicks.Fn();
  s.lst.Click = lstClicks.Fn();

  QTest::mouseClick(s.View<QCheckBox>(s.chk), Qt::LeftButton);
  EXPECT_EQ(s.chk.Value(), vbChecked);
  EXPECT_EQ(chkClicks.n, 1);

  QTest::mouseClick(s.View<QRadioButton>(s.optB), Qt::LeftButton);
  EXPECT_TRUE(s.optB.Value());
  EXPECT_FALSE(s.optA.Value());
  EXPECT_FALSE(s.View<QRadioButton>(s.optA)->isChecked());
  EXPECT_EQ(optClicks.n, 1);

  auto* combo = s.View<QComboBox>(s.cb);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(s.cb.ListIndex(), 1);
  EXPECT_EQ(s.cb.Text(), "Blue");
  EXPECT_EQ(cbClicks.n, 1);

  QTest::keyClicks(s.View<QLineEdit>(s.txt), "12345");
  EXPECT_EQ(s.txt.Text(), "123");  // at most three characters typed
  EXPECT_EQ(s.View<QLineEdit>(s.txt)->text(), "123");
  EXPECT_EQ(changes.n, 3);

  auto* slider = s.View<QSlider>(s.sld);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(s.sld.Value(), 1);
  EXPECT_EQ(scrolls.n, 1);
  EXPECT_EQ(sldChanges.n, 1);

  auto* bar = s.View<qtview::TabStripView>(s.tabs);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->TabRect(1).center());
  EXPECT_EQ(s.tabs.SelectedIndex(), 1);
  EXPECT_EQ(tabClicks.n, 1);

  QTest::mouseClick(s.View<QPushButton>(s.btn), Qt::LeftButton);
  EXPECT_EQ(btnClicks.n, 1);

  auto* list = s.View<QListWidget>(s.lst);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(s.lst.ListIndex(), 1);
  EXPECT_EQ(lstClicks.n, 1);

  s.chk.SetEnabled(false);
  QTest::mouseClick(s.View<QCheckBox>(s.chk), Qt::LeftButton);
  EXPECT_EQ(chkClicks.n, 1);  // a disabled view takes no clicks
}

TEST(ControlViews, ValuesSetFromCodeReachTheViewWithoutASecondEvent) {
  Shown s;
  Count chkClicks, cbClicks, changes, sldChanges, scrolls;
  s.chk.Click = chkClicks.Fn();
  s.cb.Click = cbClicks.Fn();
  s.txt.Change = changes.Fn();
  s.sld.Change = sldChanges.Fn();
  s.sld.Scroll = scrolls.Fn();

  s.chk.SetValue(vbGrayed);
  EXPECT_EQ(s.View<QCheckBox>(s.chk)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(chkClicks.n, 1);

  s.cb.Clear();
  for (const char* name : {"A", "B", "C", "D"}) s.cb.AddItem(name);
  s.cb.SetListIndex(3);
  EXPECT_EQ(s.View<QComboBox>(s.cb)->count(), 4);
  EXPECT_EQ(s.View<QComboBox>(s.cb)->currentText(), "D");
  EXPECT_EQ(cbClicks.n, 1);

  s.txt.SetText("12345");  // code is not held to the typing limit
  EXPECT_EQ(s.View<QLineEdit>(s.txt)->text(), "12345");
  EXPECT_EQ(changes.n, 1);

  s.sld.SetValue(42);
  EXPECT_EQ(s.View<QSlider>(s.sld)->value(), 42);
  EXPECT_EQ(sldChanges.n, 1);
  EXPECT_EQ(scrolls.n, 0);

  // Qt draws "&&" as "&" and underlines the access key of a label that has a buddy
  s.lbl.SetCaption("Fish && &Chips");
  EXPECT_EQ(s.View<QLabel>(s.lbl)->text(), "Fish && &Chips");
  EXPECT_NE(s.View<QLabel>(s.lbl)->buddy(), nullptr);
  s.lbl.SetUseMnemonic(false);
  EXPECT_EQ(s.View<QLabel>(s.lbl)->text(), "Fish && &Chips");
  EXPECT_EQ(s.View<QLabel>(s.lbl)->buddy(), nullptr);

  s.tabs.SetTabCaption(0, "Sound");
  EXPECT_EQ(s.View<qtview::TabStripView>(s.tabs)->TabText(0), "Sound");
  s.optB.SetValue(true);
  EXPECT_TRUE(s.View<QRadioButton>(s.optB)->isChecked());
  EXPECT_FALSE(s.View<QRadioButton>(s.optA)->isChecked());
}

TEST(ControlViews, PictureBoxShowsItsPersistentImageAndButtonsTheirMaskedPicture) {
  Shown s;
  gdi::Picture& pic = gdi::PictureOf(s.pic);
  pic.FillSolid({0, 0, 40, 30}, gdi::RGB(0, 0, 0));
  pic.SetPixel(5, 6, gdi::RGB(255, 255, 0));
  s.pic.RefreshPicture();
  QImage shown = s.views.ViewOf(s.pic)->grab().toImage();
  EXPECT_EQ(shown.pixel(5, 6), qRgb(255, 255, 0));
  EXPECT_EQ(shown.pixel(6, 6), qRgb(0, 0, 0));

  // A picture set on the model becomes the background a Cls clears to.
  auto bmp = std::make_shared<Bitmap>();
  bmp->Width = 2;
  bmp->Height = 1;
  bmp->Pixels = {0xFF102030u, 0xFFFF00FFu};
  s.pic.SetPicture(bmp);
  EXPECT_EQ(gdi::PictureOf(s.pic).GetPixel(0, 0), gdi::RGB(0x10, 0x20, 0x30));
  pic.SetPixel(0, 0, gdi::RGB(1, 1, 1));
  pic.Cls();
  EXPECT_EQ(pic.GetPixel(0, 0), gdi::RGB(0x10, 0x20, 0x30));

  QImage masked = qtview::ToQImage(*bmp, static_cast<int32_t>(gdi::RGB(255, 0, 255)));
  EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 255);
  s.btn.SetStyle(1);
  s.btn.SetMaskColor(static_cast<int32_t>(gdi::RGB(255, 0, 255)));
  s.btn.SetUseMaskColor(true);
  s.btn.SetPicture(bmp);
  EXPECT_FALSE(s.View<QPushButton>(s.btn)->icon().isNull());
}

TEST(ControlViews, MenuEntriesFollowTheirModels) {
  Form form("MainForm");
  auto& top = form.Add<MenuItem>("mnuGUI");
  auto& loop = form.Add<MenuItem>("mnuLoop", -1, &top);
  auto& sep = form.Add<MenuItem>("mnuSep", -1, &top);
  top.SetCaption("&Options");
  loop.SetCaption("&Loop");
  sep.SetCaption("-");
  Count clicks;
  loop.Click = [&] {
    ++clicks.n;
    loop.SetChecked(!loop.Checked());
  };
  QMenu bar;
  qtview::FillMenu(&bar, form, nullptr);
  ASSERT_EQ(bar.actions().size(), 1);
  QMenu* sub = bar.actions()[0]->menu();
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->actions().size(), 2);
  QAction* a = sub->actions()[0];
  EXPECT_TRUE(sub->actions()[1]->isSeparator());
  a->trigger();
  EXPECT_EQ(clicks.n, 1);
  EXPECT_TRUE(a->isChecked());
  loop.SetEnabled(false);
  EXPECT_FALSE(a->isEnabled());
  a->trigger();
  EXPECT_EQ(clicks.n, 1);
}

TEST(ControlViews, PictureFilesReportTheClassicErrors) {
  qtview::PictureLoadError err;
  EXPECT_EQ(qtview::LoadPictureFile("/nonexistent/korvil.bmp", &err), nullptr);
  EXPECT_EQ(err.Number, 53);
  QTemporaryDir dir;
  QString bad = dir.filePath("bad.bmp");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM this is not a picture");
  }
  EXPECT_EQ(qtview::LoadPictureFile(bad.toStdString(), &err), nullptr);
  EXPECT_EQ(err.Number, 481);
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(qRgb(1, 2, 3));
  QString good = dir.filePath("good.bmp");
  ASSERT_TRUE(img.save(good, "BMP"));
  auto bmp = qtview::LoadPictureFile(good.toStdString(), &err);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width, 3);
  EXPECT_EQ(bmp->Pixels[0] & 0xFFFFFF, 0x010203u);
}

TEST(ControlViews, ShapesFramesAndDisabledLabelsLookAndPassClicksAsTheClassicOnes) {
  Form form("MainForm");
  auto& back = form.Add<PictureBox>("picMain");
  auto& sha = form.Add<Shape>("shaSCText", -1, &back);
  auto& frm = form.Add<Frame>("frmPlayback");
  auto& title = form.Add<Label>("lblTitlebar");
  back.Move(0, 0, 200, 100);
  sha.Move(10, 10, 60, 24);
  sha.SetShapeType(Shape::RoundedRectangle);
  sha.SetFillStyle(0);
  sha.SetFillColor(0);
  sha.SetBorderColor(static_cast<int32_t>(gdi::RGB(255, 255, 0)));
  frm.Move(0, 100, 200, 33);
  frm.SetBorderStyle(0);
  frm.SetBackColor(static_cast<int32_t>(gdi::RGB(0, 0, 84)));
  title.Move(10, 40, 100, 17);
  title.SetEnabled(false);
  title.SetForeColor(static_cast<int32_t>(gdi::RGB(255, 255, 255)));
  int downs = 0;
  back.MouseDown = [&](int, int, float, float) { ++downs; };
  QWidget host;
  host.resize(200, 140);
  qtview::FormViews views = qtview::MakeFormViews(form, &host);
  host.show();

  QImage shape = views.ViewOf(sha)->grab().toImage();
  EXPECT_EQ(shape.pixel(30, 12), qRgb(0, 0, 0));     // filled
  EXPECT_EQ(shape.pixel(30, 0), qRgb(255, 255, 0));  // outlined
  EXPECT_TRUE(views.ViewOf(sha)->testAttribute(Qt::WA_TransparentForMouseEvents));

  QImage plain = views.ViewOf(frm)->grab().toImage();
  EXPECT_EQ(plain.pixel(0, 0), qRgb(0, 0, 84));  // no border: the back colour to the edge
  EXPECT_EQ(plain.pixel(100, 20), qRgb(0, 0, 84));

  auto* label = qobject_cast<QLabel*>(views.ViewOf(title));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 255, 255));
  title.SetEnabled(true);
  EXPECT_FALSE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
  QTest::mousePress(views.ViewOf(back), Qt::LeftButton, {}, QPoint(150, 80));
  EXPECT_EQ(downs, 1);
}

TEST(ControlViews, GraphicalCheckBoxesContainersAndTabRows) {
  Form form{"TestForm"};
  CheckBox& push = form.Add<CheckBox>("chkCalibrate");
  push.SetStyle(1);
  push.Move(8, 8, 80, 24);
  Frame& frame = form.Add<Frame>("frmGroup");
  frame.Move(100, 8, 200, 100);
  CheckBox& inside = form.Add<CheckBox>("chkInside", -1, &frame);
  inside.Move(10, 20, 100, 20);
  TabStrip& tabs = form.Add<TabStrip>("tsMany");
  tabs.Move(0, 120, 300, 120);
  for (const char* t : {"&Sound system", "&Interface", "MIDI &params", "Mod s&hape", "&MIDI in", "MIDI &out"})
    tabs.AddTab(t);
  tabs.SetSelectedIndex(0);
  Count pushClicks, frameMoves, insideMoves, tabClicks;
  push.Click = pushClicks.Fn();
  frame.MouseMove = [&frameMoves](int, int, float, float) { ++frameMoves.n; };
  inside.MouseMove = [&insideMoves](int, int, float, float) { ++insideMoves.n; };
  tabs.Click = tabClicks.Fn();
  QWidget host;
  host.resize(320, 250);
  qtview::FormViews views = qtview::MakeFormViews(form, &host);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 60000));

  // a graphical check box is a button that stays down while ticked
  auto* button = qobject_cast<QPushButton*>(views.ViewOf(push));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(push.Value(), vbChecked);
  EXPECT_TRUE(button->isChecked());
  push.SetValue(vbUnchecked);
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(pushClicks.n, 2);

  // a control's mouse moves are its own; its frame sees only its own background
  QWidget* box = views.ViewOf(inside);
  QTest::mouseMove(&host, box->mapTo(&host, box->rect().center()));
  EXPECT_EQ(insideMoves.n, 1);
  EXPECT_EQ(frameMoves.n, 0);
  QTest::mouseMove(&host, views.ViewOf(frame)->mapTo(&host, QPoint(150, 80)));
  EXPECT_EQ(frameMoves.n, 1);

  // tabs that do not fit one row take several, the selected one's row next to the page
  auto* strip = qobject_cast<qtview::TabStripView*>(views.ViewOf(tabs));
  ASSERT_NE(strip, nullptr);
  EXPECT_GT(strip->HeaderHeight(), strip->TabRect(0).height());
  EXPECT_EQ(strip->TabRect(0).bottom() + 1, strip->HeaderHeight());
  for (int i = 0; i < strip->Count(); ++i) EXPECT_LE(strip->TabRect(i).right(), 299) << i;
  const int last = strip->Count() - 1;
  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->TabRect(last).center());
  EXPECT_EQ(tabs.SelectedIndex(), last);
  EXPECT_EQ(tabClicks.n, 1);
  EXPECT_EQ(strip->TabRect(last).bottom() + 1, strip->HeaderHeight());
  tabs.SetSelectedIndex(0);  // from code: the view follows, one event
  EXPECT_EQ(strip->CurrentIndex(), 0);
  EXPECT_EQ(tabClicks.n, 2);
}

TEST(ControlViews, AFramesTopLineStopsAtTheCheckBoxStandingOnIt) {
  // A frame whose caption is a check box placed over its top line: the line stops at the box, as behind
  // the classic opaque box, instead of striking through its text; a box lower down changes nothing.
  Form form{"TestForm"};
  Frame& frame = form.Add<Frame>("frmPCSpk");
  frame.Move(8, 8, 220, 80);
  CheckBox& use = form.Add<CheckBox>("chkPCSpkUse", -1, &frame);
  use.SetCaption("&Use PC speaker");
  use.Move(8, 0, 150, 17);
  OptionButton& opt = form.Add<OptionButton>("optLower", -1, &frame);
  opt.SetCaption("Lower");
  opt.Move(8, 40, 150, 17);
  QWidget host;
  host.resize(240, 100);
  qtview::FormViews views = qtview::MakeFormViews(form, &host);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 60000));

  QWidget* frameView = views.ViewOf(frame);
  const QImage img = frameView->grab().toImage();
  const int top = QFontMetrics(frameView->font()).height() / 2;
  const QRgb shadow = qRgb(128, 128, 128);
  EXPECT_EQ(img.pixel(200, top), shadow);  // beside the box
  for (int x : {9, 100, 150}) EXPECT_NE(img.pixel(x, top), shadow) << x;  // under the box
  EXPECT_EQ(img.pixel(0, 50), shadow);     // the left side runs on past the lower option
  EXPECT_EQ(img.pixel(200, 78), shadow);   // and the bottom line is whole

  // a box beside the frame, standing on its edge as its title
  Form side{"SideForm"};
  Frame& frm2 = side.Add<Frame>("frmMWS2");
  frm2.Move(8, 8, 220, 80);
  CheckBox& mix = side.Add<CheckBox>("chkMWS2Using");
  mix.SetCaption("Mix with shape #2");
  mix.Move(16, 8, 150, 17);
  QWidget host2;
  host2.resize(240, 100);
  qtview::FormViews views2 = qtview::MakeFormViews(side, &host2);
  views2.ViewOf(mix)->raise();
  host2.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host2, 60000));
  const QImage img2 = views2.ViewOf(frm2)->grab().toImage();
  EXPECT_EQ(img2.pixel(200, top), shadow);
  for (int x : {9, 100, 150}) EXPECT_NE(img2.pixel(x, top), shadow) << x;
}

TEST(ControlViews, AControlKeepsItsOwnEnabledStateAndColoursInsideAFrame) {
  Shown s;
  Count downs, clicks;
  s.optB.MouseDown = [&](int, int, float, float) { ++downs.n; };
  s.optB.Click = clicks.Fn();
  QWidget* option = s.views.ViewOf(s.optB);
  s.frm.SetEnabled(false);
  s.optA.SetEnabled(false);  // disabled while its frame is disabled
  s.frm.SetEnabled(true);
  EXPECT_FALSE(s.views.ViewOf(s.optA)->isEnabled());
  EXPECT_TRUE(option->isEnabled());

  // inside a disabled frame an enabled control takes no clicks either
  s.frm.SetEnabled(false);
  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_EQ(downs.n, 0);
  EXPECT_EQ(clicks.n, 0);
  s.frm.SetEnabled(true);

  // an option button's box shows on a dark back colour; the back colour fills around it
  const int32_t navy = static_cast<int32_t>(gdi::RGB(0, 0, 84));
  s.frm.SetBackColor(navy);
  s.optB.SetBackColor(navy);
  s.optB.SetForeColor(static_cast<int32_t>(gdi::RGB(0, 255, 255)));
  const QImage shot = option->grab().toImage();
  int box = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < 16; ++x) box += qGray(shot.pixel(x, y)) > 120;
  EXPECT_GT(box, 40);
  EXPECT_EQ(shot.pixelColor(shot.width() - 1, 0), QColor(0, 0, 84));
  // back to the system's colours: the frame's own colours again
  s.optB.SetBackColor(-1);
  s.optB.SetForeColor(-1);
  EXPECT_EQ(option->palette().color(QPalette::WindowText), s.views.ViewOf(s.frm)->palette().color(QPalette::WindowText));
}
