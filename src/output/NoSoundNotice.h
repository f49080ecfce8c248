#pragma once
// "No sound device was found": told when the sound system falls back to "No sound" by itself, and
// put back on the status line once a song has loaded, since the loading's own status texts replace it.

// Shows the notice (status line, log, console) and remembers it for the rest of the run: the driver
// list is scanned once, so no device can turn up later.
void TellNoSoundDevice();
// Shows the notice again when it was told and the status line is free (hidden); not logged again.
void RemindNoSoundDevice();
