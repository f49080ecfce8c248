#include "SongFixture.h"

#include "config/SettingsForm.h"
#include "core/HiResTimers.h"
#include "core/PathHelpers.h"
#include "engine/ChannelState.h"
#include "engine/SongLoader.h"
#include "engine/Tables.h"
#include "engine/UpdateTick.h"
#include "platform/controls/Form.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

namespace fs = std::filesystem;

void SongTest::SetUp() {
  ResetHub();
  ResetMainWindowForTests();
  folder_ = FreshTestFolder("korvil-song");
  UseTestProgramFolder(folder_, boxes_);
  AddHiResTimers();
  clockMs_ = 100000;
  SetSongClockForTests([this] { return clockMs_ * 10; });
  SetOpenFileDialogForTests(nullptr);
  SetAutoPlay(false);

  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  ReDimSCArrays();
  ResetMIDIArrays();
}

void SongTest::TearDown() {
  RemoveHiResTimers();
  SetSongClockForTests(nullptr);
  SetOpenFileDialogForTests(nullptr);
  SetMsgBoxAnswerHook(nullptr);
  SetProgramFolderForTests("");
  ResetMainWindowForTests();
  ResetHub();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void SongTest::SetAutoPlay(bool on) {
  if (ctl::Form* settings = SettingsFormModel())
    if (auto* box = settings->FindAs<ctl::CheckBox>("chkGUIAutoPlay")) box->SetValue(on ? 1 : 0);
}

bool SongTest::Load(const SmfWriter& song, const std::string& name) {
  EXPECT_TRUE(song.Save(PathOf(name)));
  return LoadNewMIDI(PathOf(name));
}

void SongTest::TickAt(int64_t ms) {
  clockMs_ = ms;
  UpdateTimerTick();
}

void SongTest::RunUntil(int64_t toMs, int64_t stepMs) {
  while (clockMs_ < toMs && Hub().IsPlaying) TickAt(clockMs_ + stepMs);
}

std::vector<std::string> SongTest::LogLines() const { return ReadLogLines(folder_); }

bool SongTest::Logged(const std::string& text) const { return CountLogged(text) > 0; }

int SongTest::CountLogged(const std::string& text) const { return CountLinesWith(LogLines(), text); }

SmfWriter ControllerSong(const std::vector<CC>& events, uint32_t endTick) {
  SmfWriter w(0, 480);
  int t = w.AddTrack();
  uint32_t at = 0;
  for (const CC& e : events) {
    w.ControlChange(t, e.tick - at, 0, e.controller, e.value);
    at = e.tick;
  }
  w.EndOfTrack(t, endTick - at);
  return w;
}

std::string ManyProgramChangesFile(uint32_t count) {
  std::string track("\0\xC0\x05", 3);
  track.reserve(size_t(count) * 2 + 8);
  for (uint32_t i = 1; i < count; ++i) track.append("\0\x05", 2);
  track.append("\0\xFF\x2F\0", 4);
  std::string file("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
  for (int shift = 24; shift >= 0; shift -= 8) file += char((track.size() >> shift) & 0xFF);
  return file + track;
}

std::string Chars(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return s;
}
