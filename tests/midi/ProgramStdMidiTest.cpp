// "/stdmidi" through the real programs: a console run of a fixture song writes every dispatched message
// as raw bytes to standard output, between the Play line and the closing line.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/SmfWriter.h"
#include "support/TestFolder.h"

namespace {

std::string RunStdMidi(const char* program, const std::string& song) {
  QProcess p;
  p.start(QString::fromUtf8(program),
          QStringList{"/console", "/nosound", "/stdmidi", "0A0b", QString::fromStdString(song)});
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << program << " did not finish";
  }
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QByteArray out = p.readAllStandardOutput();
  return std::string(out.constData(), static_cast<size_t>(out.size()));
}

}  // namespace

TEST(ProgramStdMidi, ConsoleRunWritesEveryMessage) {
  SmfWriter w(0, 1000);  // one tick is one millisecond
  const int t = w.AddTrack();
  w.Tempo(t, 0, 1000000);
  w.Sysex(t, 0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  w.ControlChange(t, 0, 1, 7, 100);
  w.NoteOn(t, 0, 1, 60, 100);
  w.ControlChange(t, 10, 1, 7, 0x80 - 1);
  w.NoteOff(t, 100, 1, 60);
  const std::string song = (FreshTestFolder("stdmidi") / "song.mid").string();
  ASSERT_TRUE(w.Save(song));

  const std::string expected =
      "\n\x0B" "FF 51 0F"
      "\n\x0B" "7E 7F 09 01 00 00 00"
      "\n\x0B" "B1 07 64"
      "\n\x0B" "91 3C 64"
      "\n\x0B" "B1 07 7F"
      "\n\x0B" "81 3C 00"
      "\n\x0B" "FF 2F 00";
  for (const char* program : {KORVIL_BIN_OPT, KORVIL_BIN_UNOPT}) {
    const std::string out = RunStdMidi(program, song);
    const size_t play = out.find("|>\r\n");
    const size_t end = out.find("Finished.");
    ASSERT_NE(play, std::string::npos) << program << ": " << out;
    ASSERT_NE(end, std::string::npos) << program << ": " << out;
    std::string midi = out.substr(play + 4, end - play - 4);
    if (midi.size() >= 2 && midi.compare(midi.size() - 2, 2, "\r\n") == 0) midi.resize(midi.size() - 2);
    EXPECT_EQ(midi, expected) << program;
  }
}
