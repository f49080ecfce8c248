// Whole-program runs of both builds: a render-only run reads "startup.cfg" at start and writes it back at
// shutdown; with "/nosave" the file is left as it was.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/SmfWriter.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ProgramSettings : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const fs::path from(KORVIL_PROGRAM_DIR), to(dir.path().toStdString());
    for (const auto& e : fs::directory_iterator(from)) {
      const std::string name = e.path().filename().string();
      if (name == "debuglog.txt" || name == "startup.cfg") continue;
      if (name == "korvil" || name == "korvil-unopt") {
        // the program folder is the executable's own folder: a hard link (or a copy), never a symlink
        std::error_code ec;
        fs::create_hard_link(e.path(), to / name, ec);
        if (ec) fs::copy_file(e.path(), to / name);
      } else {
        fs::copy(e.path(), to / name, fs::copy_options::recursive);
      }
    }
    SmfWriter w(1, 480);
    const int t = w.AddTrack();
    w.NoteOn(t, 0, 0, 60, 100);
    w.NoteOff(t, 240, 0, 60);
    ASSERT_TRUE(w.Save((to / "song.mid").string()));
  }
  int Run(const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(dir.path() + "/" + QString::fromStdString(GetParam()), args);
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    return p.exitCode();
  }
  fs::path Path(const char* name) const { return fs::path(dir.path().toStdString()) / name; }

  QTemporaryDir dir;
};

TEST_P(ProgramSettings, ARenderRunWritesBackWhatItReadAndNosaveLeavesTheFile) {
  std::ofstream(Path("startup.cfg"), std::ios::binary)
      << "  soundvol 40.7  \r\nLoopMain\t0\r\nMIDIInMapVal 0102\r\nMaxNumOscs 48\r\nGUILang ENGLISH\r\n";
  ASSERT_EQ(Run({"/writewavonly", "[out.wav]", "song.mid"}), 0);
  const std::string saved = ReadAll(Path("startup.cfg"));
  EXPECT_NE(saved.find("\r\nSoundVol 41\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nLoopMain 1\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nMaxNumOscs 48\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nGUILang English\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nMIDIInMapVal 01020000000000000000000000000000\r\n"), std::string::npos) << saved;
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 73);

  const std::string mine = "SoundVol 7\r\n";
  std::ofstream(Path("startup.cfg"), std::ios::binary | std::ios::trunc) << mine;
  ASSERT_EQ(Run({"/writewavonly", "[out2.wav]", "/nosave", "song.mid"}), 0);
  EXPECT_EQ(ReadAll(Path("startup.cfg")), mine);
  EXPECT_TRUE(fs::exists(Path("out2.wav")));
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramSettings, ::testing::Values("korvil", "korvil-unopt"),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           return i.param == "korvil" ? std::string("opt") : std::string("unopt");
                         });

}  // namespace
