#pragma once
// Calls of the start-up, command line, shutdown and rendering into areas that come later (pre-loader,
// hand-off, start-up report, settings and languages, windows, MIDI devices, PC speaker, timer-interval
// recording). Each has a weak default in startup.cpp that the real one replaces.
#include <cstdint>
#include <string>

#include "core/Instrument.h"

// Window and display calls that the song area already waits for.
#include "hub/pending/song.h"

// ---- pre-loader, hand-off, start-up report ----
void ClearPreLog();                                    // empties debuglog.txt
void PassCommandLineToOldInstance(const std::string& commandLine);
void LogStartupReport();

// ---- main window and its display ----
void HookMainPicture();
void UnhookMainPicture();
void SetUpPosBarIfVisible();
void SetUpLineCol();
void SetUpNumberStrings();

// ---- devices, PC speaker, timer-interval recording ----
void PCSpkInit();
void PCSpkOff();
void MIDIInInit();
void MIDIOutInit();
void MIDIInClose();
void MIDIInOpen();
bool MIDIOutIsOpen();
void midiOutClose();
void PromptPITDump();
void SavePITDump();           // writes "pitdump.bin" (timer-interval recording)
void MotorSerialPortClose();  // closes the motor board's serial port, ignoring errors (motor output)
void SetPITDumpParams(uint8_t SilenceLow, uint8_t SilenceHigh, int32_t IntervalTicks, int32_t Seconds);

