// Ctrl+Alt+F11 end to end on a real X server (Xvfb): a probe program shows a focused text field and
// runs the status paste; the test holds the keys down through XTest, then checks what was typed and
// that the clipboard holds exactly what it held before. Each test starts its own Xvfb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XProcesses.h"
#include "config/SettingsFile.h"

// X11 headers come last: their macros would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

const char* kProbe = KORVIL_PROBE_DIR "/stats_paste_probe_unopt";

// The status paste probe on display.
class StatsProbe : public Probe {
 public:
  StatsProbe(const std::string& display, const QStringList& args) : Probe(kProbe, display, args) {}
};

std::vector<std::string> ReadClipboard(const std::string& display) {
  StatsProbe reader(display, {"read"});
  return reader.LinesToEnd();
}

// Holds Ctrl+Alt+F11 with XTest until released.
class HeldKeys {
 public:
  explicit HeldKeys(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (d_ == nullptr) return;
    XWarpPointer(d_, None, DefaultRootWindow(d_), 0, 0, 0, 0, 100, 100);  // over the text field
    for (KeySym k : kKeys) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, k), True, CurrentTime);
    XSync(d_, False);
  }
  ~HeldKeys() {
    if (d_ == nullptr) return;
    for (KeySym k : kKeys) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, k), False, CurrentTime);
    XSync(d_, False);
    XCloseDisplay(d_);
  }
  bool Ok() const { return d_ != nullptr; }

 private:
  static constexpr KeySym kKeys[3] = {XK_Control_L, XK_Alt_L, XK_F11};
  ::Display* d_;
};

// What a fresh program types with no file loaded: "{B}" for each Ctrl+B, each paste in "<>".
std::string ExpectedLine() {
  return "{B}<Korvil>{B}< r" + std::to_string(kProgramRevision) +
         ">< >{B}<->{B}< [] >{B}<|>{B}< [00:00.00 / ><0.00%] >{B}<|>{B}"
         "< 24 SCs: [><><><------------------------><><] >{B}<|>{B}< [FX chans:  0, 0]>";
}

// Runs the paste with the given clipboard owner running; returns what the field recorded.
std::string PasteOnce(const std::string& display, std::vector<std::string>& clipboardAfter) {
  StatsProbe target(display, {"target"});
  EXPECT_EQ(target.Line(), "ready");
  std::string typed;
  {
    HeldKeys keys(display);
    EXPECT_TRUE(keys.Ok());
    typed = target.Line(30000);
  }
  // the target owns what was given back to the clipboard: read it while the target still runs
  clipboardAfter = ReadClipboard(display);
  return typed;
}

}  // namespace

TEST(StatsPasteX11, HeldKeysTypeOneLineAndGiveTheTextBack) {
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  StatsProbe owner(x.Display(), {"own", "text", "the user's own words"});
  ASSERT_EQ(owner.Line(), "ready");
  const std::vector<std::string> before = ReadClipboard(x.Display());
  ASSERT_EQ(before, std::vector<std::string>{"text the user's own words"});
  std::vector<std::string> after;
  const std::string typed = PasteOnce(x.Display(), after);
  // one line, with its bold marks; the next tick typed nothing more
  EXPECT_EQ(typed, "typed " + ExpectedLine());
  EXPECT_EQ(after, before);
}

TEST(StatsPasteX11, EveryClipboardFormatComesBack) {
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  StatsProbe owner(x.Display(), {"own", "mixed"});
  ASSERT_EQ(owner.Line(), "ready");
  const std::vector<std::string> before = ReadClipboard(x.Display());
  StatsProbe image(x.Display(), {"expect-image"});
  const std::string expectedImage = image.Line();
  // a text, rich text, two files and an image
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(before[0], "text plain words");
  EXPECT_NE(before[1].find("<b>rich</b> words"), std::string::npos);
  EXPECT_EQ(before[2], "url file:///tmp/one.mid");
  EXPECT_EQ(before[4], expectedImage);
  std::vector<std::string> after;
  const std::string typed = PasteOnce(x.Display(), after);
  EXPECT_EQ(typed, "typed " + ExpectedLine());
  EXPECT_EQ(after, before);
}
