// The program's fonts load from its folder and answer to the face names the windows ask for.
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/qtview/ProgramFonts.h"

TEST(ProgramFonts, LoadFromTheProgramFolderAndAnswerToTheDesignNames) {
  QTemporaryDir empty;
  std::vector<std::string> missing = LoadProgramFonts(empty.path().toStdString());
  EXPECT_EQ(missing.size(), ProgramFontFiles().size());  // every file is reported

  EXPECT_TRUE(LoadProgramFonts(KORVIL_PROGRAM_DIR).empty());
  struct Face {
    const char* design;
    const char* family;
  };
  for (Face f : {Face{"sorabeni-puchi", "Comic Neue"}, Face{"MS Sans Serif", "Liberation Sans"},
                 Face{"Courier New", "Liberation Mono"}, Face{"MS Gothic", "IPAGothic"}}) {
    QFont font(f.design);
    font.setPixelSize(11);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), f.family) << f.design;
  }
}
