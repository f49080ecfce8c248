#pragma once
// The file a render writes: whether the named entry may take it, what is removed when the render fails,
// and the final cut of an OGG file. The user's entries are never replaced: a named pipe is refused, a
// device is written as it is, a link is written through and stays a link.
#include <cstdint>
#include <string>
#include <vector>

// The entry can take a render. A new file is made and removed again to see that the folder takes it;
// an entry that was there (a file, a device, a link) is only opened, never truncated or removed. A pipe
// or a socket is refused: the WAV header's sizes are written back at the end. On False, `reason` holds
// the system's error number.
bool CanWriteFile(const std::string& path, int& reason);
// A render that failed leaves no half-made file behind. Only a plain file is removed: a device, a pipe
// or a link named as the output stays.
void RemoveHalfMadeFile(const std::string& path);
// The reason of a system error number as the system words it, for the user's message.
std::string SystemErrorText(int code);
// Why the entry takes no more data, as the entry itself tells: ENOSPC when the file system that holds
// the file (the file behind a link) has no block left, or the error a character device gives to an
// empty write. 0 when it tells nothing.
int FullTargetReason(const std::string& path);
// Why the encoder could not write the file, as precisely as can be told: a line of its own that quotes
// the system's reason; else what the file says (FullTargetReason); else its own first error line; else
// only its exit code ("oggenc: exit code 1"), or that it had to be stopped (exit code -1).
std::string EncoderFailureReason(const std::vector<std::string>& encoderLines, const std::string& file,
                                 int32_t exitCode);
// How long the encoder may take to finish `file` once its input has ended: kEncoderFinishesSeconds, and
// kEncoderFinishSecondsPerMegabyte more for each megabyte the file holds by then.
int32_t EncoderFinishLimitMs(const std::string& file);
// Cuts the encoded file to exactly `frames` frames. Only a successful cut replaces the file; through a
// link the file it points at is replaced, so the link stays; a device is left as the encoder wrote it. The
// cutter runs in a process group of its own; one that has not ended after a time only a hang takes (or a
// few seconds after the program began to end) is stopped, and the file keeps its padding.
void CutOGG(const std::string& file, int64_t frames);
