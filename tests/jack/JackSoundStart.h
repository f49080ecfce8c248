#pragma once
// Shared by the JACK tests: the sound system started on the driver list's JACK entry.
#include <gtest/gtest.h>

#include <cstdint>

#include "config/SoundSystemTab.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"

// Lists the sound drivers afresh and starts the sound system on the JACK entry with eight voices.
inline void StartSoundOnJack() {
  cbSoundDriverModel().Clear();
  Hub().MaxNumOscs = 8;
  Hub().MaxOscIndex = 7;
  int32_t driver = kDriverJACK, device = 0;
  ASSERT_FALSE(FMODInit(driver, device));
}
