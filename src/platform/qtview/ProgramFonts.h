#pragma once
// The fonts the program's windows and skins ask for by face name, loaded from the program folder's
// fonts/ (the build copies them there) and reached under those names:
//   "sorabeni-puchi" -> Comic Neue, "MS Sans Serif" -> Liberation Sans,
//   "Courier New" -> Liberation Mono, "MS Gothic" -> IPAGothic.
#include <string>
#include <vector>

struct ProgramFontFile {
  std::string File;        // in fonts/
  std::string Family;      // the family the file holds
  std::string DesignFace;  // the name the program uses
};

// Every font file the program brings, in loading order.
const std::vector<ProgramFontFile>& ProgramFontFiles();

// Loads the font files of programFolder + "/fonts" into the application's font database (once each;
// later calls only retry what failed) and makes the face names the windows use lead to them. Returns
// the files that could not be loaded (missing or unreadable); empty when all are there. Needs a
// QGuiApplication; with none every file is reported.
std::vector<std::string> LoadProgramFonts(const std::string& programFolder);
