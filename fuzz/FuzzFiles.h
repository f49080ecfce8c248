#pragma once
// Shared by the fuzz targets that read text files from a program folder: the folder (made once in the
// temporary folder, removed at exit, message boxes answered) and the key lines made from the input bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "core/MsgBox.h"
#include "core/PathHelpers.h"

// The program folder of this run, with the given subfolders; the first call makes it.
inline const std::filesystem::path& FuzzProgramFolder(const std::string& tag,
                                                      std::initializer_list<const char*> subfolders = {}) {
  static const std::filesystem::path folder = [&] {
    std::filesystem::path f =
        std::filesystem::temp_directory_path() / ("korvil-fuzz-" + tag + "-" + std::to_string(::getpid()));
    for (const char* sub : subfolders) std::filesystem::create_directories(f / sub);
    std::filesystem::create_directories(f);
    SetProgramFolderForTests(f.string());
    SetMsgBoxAnswerHook([](const MsgBoxRequest&) { return 1; });
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(FuzzProgramFolder(""), ec);
    });
    return f;
  }();
  return folder;
}

// Bytes become lines: a byte below the key count starts a line with that key and a blank (so most lines
// are real keys), every other byte is text.
inline std::string FuzzKeyLines(const uint8_t* data, size_t size, const char* const* keys, size_t keyCount,
                                const char* lineEnd) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < keyCount) {
      text += lineEnd;
      text += keys[b];
      text += ' ';
    } else {
      text += static_cast<char>(b);
    }
  }
  return text;
}

inline void FuzzWriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}
