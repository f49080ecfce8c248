#pragma once
// Calls of the log, console and message services into areas that come later (translator mode of
// the configuration window). Each has a weak default in core.cpp that the real one replaces.
#include <string>

// Translator mode and TransTextOnly now come from the configuration area.
#include "config/SettingsInterface.h"
#include "config/Translation.h"
