#pragma once
// Calls of the log, console and message services into areas that come later (translator mode of
// the configuration window). Each has a weak default in core.cpp that the real one replaces.
#include <string>

// Translator mode of the main window (configuration area).
bool GetTranslatorMode();
// What follows the first "[*F]", else the first "[*f]", else an empty text (configuration area).
std::string TransTextOnly(const std::string& UsingText);
