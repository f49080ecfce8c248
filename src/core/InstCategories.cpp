#include "core/InstCategories.h"

#include "ui/main/MainMenus.h"

const std::array<const char*, 16> InstCategoryCaptions = {
    "&Piano", "&Chromatic Percussion", "&Organ", "&Guitar", "&Bass", "&Strings", "E&nsemble", "Br&ass",
    "&Reed", "P&ipe", "Synth &Lead", "Synth Pa&d", "S&ynth Effects", "&Ethnic", "Percussi&ve",
    "Sound E&ffects"};

void LoadInstCatMenus() {
  for (int32_t entry = 1; entry <= 7; ++entry) {
    for (int32_t category = 0; category < 16; ++category) CreateInstCatMenuEntry(category, entry);
  }
}
