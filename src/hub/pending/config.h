#pragma once
// Calls of the settings interface, the configuration window and the language loader into areas that come
// later (PC speaker, MIDI input device, main window menus and display). Each has a weak
// default in config.cpp that the real one replaces.
#include <cstdint>
#include <string>

namespace ctl {
class Form;
class MenuItem;
}  // namespace ctl


