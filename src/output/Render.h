#pragma once
// Offline rendering: the loaded song played through the ordinary engine on the offline output, faster
// than real time, into a 16-bit stereo 44100 Hz WAV file or through the OGG encoder.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr int32_t kRenderBlockFrames = 44;
inline constexpr int32_t kRenderBlockBytes = kRenderBlockFrames * 4;  // 176

// Renders the loaded song. FileName "" asks with the save dialog; Quality -1 asks with the quality
// dialog; RestoreSound re-creates the previous sound system afterwards. True when the file was written
// whole (False when cancelled, refused, the encoder or the disk failed, or the song was longer than a WAV
// file holds: that file is kept with what fits).
bool WriteWAV(const std::string& FileName, bool IsOGG, int32_t Quality, bool RestoreSound);
// The save dialog; "" when cancelled.
std::string AskWAVFileName(bool IsOGG);
// The main window's two export menu entries: ask for the file (and the quality), render, restore.
void mnuGUIGenWriteWAV_Click();
void mnuGUIGenWriteOGG_Click();
// Every "WAV" made "OGG" when IsOGG.
std::string GetWAVOrOGGText(const std::string& text, bool IsOGG);

// The 44-byte header of "wavhead.kvl" in the program folder; the canonical header when that file is
// missing or short.
std::vector<uint8_t> ReadWAVHeaderTemplate();
// The canonical PCM header: RIFF/WAVE, 16-byte "fmt " chunk (2 channels, 44100 Hz, 16 bits), "data".
std::vector<uint8_t> CanonicalWAVHeader();
// A WAV file's sizes are 32-bit fields: the largest, frames x 4 + 36 at offset 4, must fit, so a file
// holds at most this many frames (6 h 45 min 47 s at 44100 Hz).
inline constexpr int64_t kWAVMaxFrames = (int64_t(UINT32_MAX) - 36) / 4;
// The frames of a render that a WAV file can hold: all of them, or kWAVMaxFrames.
int64_t WAVFramesThatFit(int64_t frames);
// Writes frames x 4 + 36 at offset 4 and frames x 4 at offset 40, then returns to where it was; a count
// past what the file can hold writes the sizes of kWAVMaxFrames. False when a write failed.
bool SetWAVHeaderSizes(std::FILE* file, int64_t frames);
// Four bytes, least significant first (two's complement).
std::array<uint8_t, 4> GetLongBytes(int32_t value);
// 44 samples of one channel into the 176-byte block: x = s x 32767, clipped to +-32767, rounded
// halves to even; left samples at bytes 0, 4, 8 ..., right samples at 2, 6, 10 ...
void ConvertWaveData(const float* wave, uint8_t* block, bool IsRight);
