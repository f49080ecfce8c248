#pragma once
// Calls of the settings interface, the configuration window and the language loader into areas that come
// later (PC speaker, MIDI input device, internal windows, main window menus and display). Each has a weak
// default in config.cpp that the real one replaces.
#include <cstdint>
#include <string>

namespace ctl {
class Form;
class MenuItem;
}  // namespace ctl


// ---- MIDI input device: message delivery held during a re-creation of the sound system ----
void MIDIInPause();
void MIDIInResume();

// ---- internal windows ----
void ResetDebugNoteColours();
// Background of note label Index (0..23) of the sound-and-MIDI-channels window (colour as 0xBBGGRR).
void SetDebugNoteLabelColour(int32_t Index, uint32_t BackColour);
void ShowDebugSCForm(bool Visible);
void ShowDebugMIDIMessagesForm(bool Visible);
void SetDebugFormCaptions(const std::string& SCCaption, const std::string& MMCaption);
void DrawSDIMMStatics();
// The MIDI message window's control models (translated like the configuration window); nullptr until
// that window exists.
ctl::Form* DebugMIDIMessagesFormModel();

// ---- main window: menus, fonts, display ----
// A menu item of the main window's two popup menus by name; nullptr until the menus exist.
ctl::MenuItem* MainMenuItem(const char* Name);
// Caption item of instrument category menu i (0..15); nullptr until the menus exist.
ctl::MenuItem* InstCatMenuItem(int32_t Category);
void CreateMenuFont(int16_t Charset);
void SetInstMenuOwnerDraw();
void MarkAllChanChanged(bool Value);

// ---- MIDI output device ----
void midiOutOpen();
void SortUsingMIDIOut();
