#pragma once
// The timer chip and speaker port operations of the PC-speaker output, shared with the timer-interval
// recording. The port backend is opened at the first access (see platform/system/PortIo.h), and only
// when the start-up found one (PCSpkDriverOK); otherwise the operations keep their state and touch no
// port.
#include <cstdint>
#include <string>

// The byte read from a port, 0..255 (0 without a backend).
int32_t PortRead(uint16_t port);
// Port 61h := 0: timer gate and speaker data off.
void PCSpkAllOff();
// Port 61h := 2: the speaker data bit alone (a click), timer gate off.
void PCSpkDataOnly();
// Switches the gate and data bits on and sets timer channel 2 to a square wave, low byte then high byte.
void PCSpkOn();
// Silences the speaker; while a timer-interval recording runs its bytes become the silence bytes.
void PCSpkOff();
// Programs timer channel 2 for the frequency (clamped to 19..32000 Hz).
void SetPITFrequency(float Hz);
// Plays the frequency, switching the speaker on when needed; the timer is reprogrammed only when the
// frequency differs from the last one sent.
void PCSpkPlayHz(float Hz);

// The start-up's check behind PCSpkDriverOK, and the flag as read by the settings.
bool GetPCSpkDriverOK();
// The backend and driver names for the log ("" when none can be opened).
std::string SpeakerPortBackendName();
std::string SpeakerPortDriverName();
// Closes the backend; the next access opens it afresh (tests switch KORVIL_PORTS this way).
void CloseSpeakerPorts();
