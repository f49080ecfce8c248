#include "output/Render.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "config/SoundSystemTab.h"
#include "core/Console.h"
#include "core/ConsolePosText.h"
#include "core/DebugLog.h"
#include "core/HandOff.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/Shutdown.h"
#include "core/SignalShutdown.h"
#include "core/StartupControls.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/ChannelState.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/EffectGraph.h"
#include "output/MidiIn.h"
#include "output/OggPipe.h"
#include "output/RenderTarget.h"
#include "platform/controls/Controls.h"
#include "platform/sound/Mixer.h"
#include "platform/system/Process.h"
#include "platform/system/TerminationSignals.h"
#include "ui/main/ExportDialogs.h"
#include "ui/main/ChannelDisplay.h"

namespace {

constexpr int32_t kWAVBufferBlocks = 1000;
// After the song's end the render waits for the sound to die away, but never longer than this.
constexpr int64_t kMaxTailFrames = int64_t(120) * 44100;

// A value well inside the int32 range to the nearest integer in the current rounding mode (halves to
// even by default), as nearbyint does, without its call and its saving of the floating-point state.
inline int32_t RoundToInt(float x) {
#if defined(__SSE__)
  return _mm_cvtss_si32(_mm_set_ss(x));
#else
  return int32_t(std::nearbyint(x));
#endif
}

void PutLong(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

// reason: what the system said went wrong, shown under the message when there is one.
void ErrorBox(int32_t message, const std::string& a, const std::string& b, bool ogg, const std::string& reason = "") {
  CustMsgBox(GetWAVOrOGGText(FormatLangText(GetLangMessage(message), a, b, false, true), ogg) + CRLF + CRLF +
                 (reason.empty() ? std::string() : reason + CRLF + CRLF) + GetLangMessage(81),
             16, 0, GetWAVOrOGGText(GetLangMessage(75), ogg), false);
}

// How long the longest WAV file plays, as the user reads it ("6 h 45 min 47 s").
std::string WAVMaxLengthText() {
  const int64_t s = kWAVMaxFrames / 44100;
  return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min " + std::to_string(s % 60) + " s";
}

// A song longer than a WAV file can hold: the file keeps what fits, and the user learns that the rest is missing
// in the box of a failed write.
void TooLongBox(const std::string& file) {
  CustMsgBox("The song is longer than a WAV file can hold: \"" + file + "\" holds its first " + WAVMaxLengthText() +
                 ", and the rest of the song was left out." + CRLF + CRLF + "An OGG file can hold the whole song.",
             16, 0, GetLangMessage(75), false);
}

// A render stopped by a failed write leaves a shorter file where the user's entry stays (a link's file,
// a device): its header gives the frames that reached it, as a render stopped on request does, and a
// frame cut in two is dropped. The header's own write cannot make matters worse and is not looked at.
void KeepWhatWasWritten(std::FILE* out, int64_t dataBytes) {
  std::clearerr(out);
  const int64_t frames = dataBytes / 4;
  SetWAVHeaderSizes(out, frames);
  if (dataBytes % 4 != 0 && ftruncate(fileno(out), off_t(44 + frames * 4)) != 0)
    LogText("WARNING: The last, incomplete frame could not be cut from the file.");
}

// Once Stop has been clicked, a write that has waited this long for an encoder that takes nothing ends the
// render as the program's end does (a working encoder takes each block within milliseconds).
constexpr int64_t kStopLeavesAnIdleEncoderMs = 500;
// The encoder still finishing its file this long after its input ended is told of.
constexpr int64_t kEncoderFinishToldAfterMs = 2000;
// An encoder whose render was cut short (a signal, the window's close, Stop) gets this long to end the file.
constexpr int32_t kEncoderGraceMs = 2000;

// Why the encoder takes no more of the render, in the log.
void LogEncoderLetDown() {
  if (OGGPipeStalled())
    LogText("ERROR: The OGG encoder stopped taking the sound (it took none for " +
            std::to_string(kEncoderTakesNothingSeconds) + " seconds) - the render has been abandoned.");
  else
    LogText("ERROR: The OGG encoder stopped taking data - the render has been abandoned.");
}

// The render's progress on the console: rewritten in place on a terminal; off a terminal (a pipe, a file)
// the status line gets the last position and percentage once, at its end, and its line end.
class ConsoleProgress {
 public:
  void Begin(const std::string& status, const std::string& pos, const std::string& total) {
    inPlace_ = ConsoleOutIsTerminal();
    total_ = total;
    lastPos_ = pos;
    if (!inPlace_) {
      ConsoleWriteOutOnNewLine(status + " ");
      return;
    }
    ConsoleWriteOut(CRLF + status + " ");
    pos_.SetPosToCurrent();
    pos_.SetText(pos);
    ConsoleWriteOut(" / " + total + ", ");
    percent_.SetPosToCurrent();
  }
  void Update(const std::string& pos, const std::string& percent) {
    lastPos_ = pos;
    lastPercent_ = percent;
    if (!inPlace_) return;
    pos_.SetText(pos);
    percent_.SetText(percent);
  }
  void End(const std::string& percentNow) {
    if (inPlace_) return;
    ConsoleWriteOut(lastPos_ + " / " + total_ + ", " + (lastPercent_.empty() ? percentNow : lastPercent_) + CRLF);
  }

 private:
  bool inPlace_ = true;
  std::string total_, lastPos_, lastPercent_;
  clsPosConText pos_;
  clsPosConText percent_;
};

// The render's hook on the encoder's waits, for as long as the render lasts.
class EncoderWaitHook {
 public:
  explicit EncoderWaitHook(OGGPipeWaitHook hook) { OGGPipeWhileWaiting(std::move(hook)); }
  ~EncoderWaitHook() { OGGPipeWhileWaiting({}); }
  EncoderWaitHook(const EncoderWaitHook&) = delete;
  EncoderWaitHook& operator=(const EncoderWaitHook&) = delete;
};

// From the opening of the output file until it is whole (a WAV header that gives its length, an OGG stream
// with its end): the end of the program waits for it.
class OutputFileBusy {
 public:
  OutputFileBusy() { Hub().RenderFileBusy = true; }
  ~OutputFileBusy() { Hub().RenderFileBusy = false; }
  OutputFileBusy(const OutputFileBusy&) = delete;
  OutputFileBusy& operator=(const OutputFileBusy&) = delete;
};

}  // namespace

std::string GetWAVOrOGGText(const std::string& text, bool IsOGG) { return IsOGG ? ReplaceAll(text, "WAV", "OGG") : text; }

std::vector<uint8_t> CanonicalWAVHeader() {
  std::vector<uint8_t> h(44, 0);
  auto tag = [&](size_t at, const char* s) {
    for (int i = 0; i < 4; ++i) h[at + size_t(i)] = uint8_t(s[i]);
  };
  tag(0, "RIFF");
  PutLong(&h[4], 36);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutLong(&h[16], 16);
  h[20] = 1;  // PCM
  h[22] = 2;  // channels
  PutLong(&h[24], 44100);
  PutLong(&h[28], 44100 * 4);
  h[32] = 4;   // block align
  h[34] = 16;  // bits per sample
  tag(36, "data");
  PutLong(&h[40], 0);
  return h;
}

std::vector<uint8_t> ReadWAVHeaderTemplate() {
  std::vector<uint8_t> h = ReadBinaryFile(GetProgramFolder() + "/wavhead.kvl");
  if (h.size() < 44) {
    LogText("WARNING: wavhead.kvl is missing or short - using the standard WAV header.");
    return CanonicalWAVHeader();
  }
  h.resize(44);
  return h;
}

std::array<uint8_t, 4> GetLongBytes(int32_t value) {
  std::array<uint8_t, 4> b{};
  PutLong(b.data(), uint32_t(value));
  return b;
}

int64_t WAVFramesThatFit(int64_t frames) { return std::min(frames, kWAVMaxFrames); }

bool SetWAVHeaderSizes(std::FILE* file, int64_t frames) {
  long here = std::ftell(file);
  // Sizes that wrapped at 32 bits would tell a player the file is a few minutes long.
  const int64_t fit = WAVFramesThatFit(frames);
  auto riff = GetLongBytes(int32_t(uint32_t(fit * 4 + 36)));
  auto data = GetLongBytes(int32_t(uint32_t(fit * 4)));
  bool ok = std::fseek(file, 4, SEEK_SET) == 0 && std::fwrite(riff.data(), 1, 4, file) == 4;
  ok = std::fseek(file, 40, SEEK_SET) == 0 && std::fwrite(data.data(), 1, 4, file) == 4 && ok;
  return std::fseek(file, here, SEEK_SET) == 0 && ok;
}

void ConvertWaveData(const float* wave, uint8_t* block, bool IsRight) {
  for (int32_t i = 0; i < kRenderBlockFrames; ++i) {
    float x = wave[i] * 32767.0f;
    int32_t v;
    if (x != x)
      v = 0;  // a NaN sample is silence (tested first: ordered comparisons of NaN would trap)
    else if (x >= 32767.0f)
      v = 32767;
    else if (x <= -32767.0f)
      v = -32767;
    else
      v = RoundToInt(x);  // the default rounding: halves to even
    uint16_t u = uint16_t(int16_t(v));
    size_t at = size_t(i) * 4 + (IsRight ? 2 : 0);
    block[at] = uint8_t(u & 0xFF);
    block[at + 1] = uint8_t(u >> 8);
  }
}

std::string AskWAVFileName(bool IsOGG) {
  const std::string ext = IsOGG ? "ogg" : "wav";
  const std::string EXT = IsOGG ? "OGG" : "WAV";
  std::string base = RemoveFileExtension(GetFileNameFromPath(Hub().MIDIFilePath));
  std::string filter = GetLangMessage(IsOGG ? 84 : 57) + " (*." + EXT + ")|*." + ext;
  return AskSaveFileName(GetWAVOrOGGText(GetLangMessage(56), IsOGG), base + "." + ext, filter);
}

void mnuGUIGenWriteWAV_Click() { WriteWAV("", false, -1, true); }

void mnuGUIGenWriteOGG_Click() { WriteWAV("", true, -1, true); }

bool WriteWAV(const std::string& FileName, bool IsOGG, int32_t Quality, bool RestoreSound) {
  MainForm& hub = Hub();
  LogIndentInc("WriteWAV() - START");
  if (IsOGG) LogText("Creating OGG instead of WAV.");
  hub.WriteWAVInProgress = true;
  // No song can be opened until the file is written: later starts make a window of their own meanwhile.
  const HandOffPlaceLeftWhileWriting placeLeft;

  const bool wasPlaying = hub.IsPlaying;
  const int32_t savedIndex = hub.EventIndex;
  const int32_t savedOscs = hub.MaxNumOscs;
  const std::string savedDriverText = SoundDriverText();
  const bool inputWasOpen = hub.MIDIInIsOpen;
  if (hub.IsPlaying) StopPlayback(true);
  if (hub.MIDIInIsOpen) MIDIInClose();

  const bool loopHeld = HoldLoopOff();  // a save meanwhile keeps the user's looping
  SetLoopBoxEnabled(false);
  HideSettingsWindow();
  SetSettingsButtonEnabled(false);
  HideOverrideWindow();
  SetConvertMenusEnabled(false);
  SetMainPictureEnabled(false);

  bool soundRecreated = false;
  bool written = false;
  bool fileMade = false;  // the output file was opened for this render
  bool tooLong = false;   // the WAV file holds only the song's first part: kept, but not the whole song
  std::string failure;    // why writing the file failed during the render, for the user's message
  hub.WAVFileName = FileName.empty() ? AskWAVFileName(IsOGG) : FileName;
  do {
    if (hub.WAVFileName.empty()) break;
    hub.WAVFileName = AbsolutePath(hub.WAVFileName);
    const std::string& f = hub.WAVFileName;
    if (!DirExists(GetFolderFromPath(f))) {
      ErrorBox(73, f, GetFolderFromPath(f), IsOGG);
      break;
    }
    int refusal = 0;
    if (!CanWriteFile(f, refusal)) {
      ErrorBox(74, f, "", IsOGG, SystemErrorText(refusal));
      break;
    }
    if (IsOGG) {
      hub.OGGQualityCur = Quality;
      if (hub.OGGQualityCur == -1) ShowOGGSetupDialog();
      if (hub.OGGQualityCur == -1) break;
      hub.OGGQuality = hub.OGGQualityCur;
    }

    SetMNO(128, 5, -1);
    soundRecreated = true;
    if (hub.FMODSystem == 0) break;

    SetTransportEnabled(false);
    SetBrowseEnabled(false);
    for (const char* key : {"g", "u", "p"}) cTmr().SetEnabled(key, false);
    tmrSilence().SetEnabled(false);
    LogText("Enabling effect processors and starting playback to file...");
    cmdRewind_Click();
    hub.IsPlaying = true;
    SetEffectDSPsActive(true);
    SetStopEnabled(true);
    const std::string status = GetWAVOrOGGText(GetLangMessage(87), IsOGG);
    SetInfoText(status, true, true, false, false);
    ConsoleProgress progress;
    if (hub.UsingConsole) {
      int32_t lastTime = hub.EventCount > 0 ? hub.EventTimeMs[size_t(hub.EventCount - 1)] : 0;
      progress.Begin(status, PosSecsText(), FormatPosTime(lastTime));
    }
    const int64_t redrawEvery = hub.UsingConsole ? 750 : 500;

    hub.UpdateElapsedMs = 0;
    bool keepGoing = hub.IsPlaying;
    std::vector<float> wave(size_t(kRenderBlockFrames), 0.0f);
    std::vector<uint8_t> block(size_t(kRenderBlockBytes), 0);
    std::vector<uint8_t> wavBuffer;
    std::FILE* out = nullptr;
    // The first write of the WAV file that failed (a full disk, a device that takes nothing) ends the render.
    int wavError = 0;
    auto checkWrite = [&wavError](bool ok) {
      if (!ok && wavError == 0) wavError = errno != 0 ? errno : EIO;
    };
    int64_t dataBytes = 0;  // sample bytes that reached the file
    auto writeSamples = [&](size_t count) {
      const size_t written = std::fwrite(wavBuffer.data(), 1, count, out);
      dataBytes += int64_t(written);
      checkWrite(written == count);
    };

    if (hub.RenderStopRequested || TerminationAsked()) {
      LogText("The program is ending - the render has not begun and the file is left as it was.");
      hub.IsPlaying = false;
      SetEffectDSPsActive(false);
      break;
    }
    OutputFileBusy busy;
    if (IsOGG) {
      std::string oggenc = proc::FindTool(GetProgramFolder(), "oggenc");
      std::vector<std::string> argv{oggenc, "-r", "-B", "16", "-C", "2", "-R", "44100", "-q",
                                    std::to_string(hub.OGGQualityCur), "-o", f, "-"};
      if (oggenc.empty() || OGGPipeOpen(argv, true)) {
        LogText("ERROR: The OGG encoder (oggenc) could not be started.");
        hub.IsPlaying = false;
        SetEffectDSPsActive(false);
        break;
      }
      fileMade = true;  // the encoder writes the file from here on
    } else {
      out = std::fopen(f.c_str(), "wb");
      fileMade = out != nullptr;
      if (!out) {
        ErrorBox(74, f, "", IsOGG, SystemErrorText(errno));
        hub.IsPlaying = false;
        SetEffectDSPsActive(false);
        break;
      }
      // Every write goes to the file at once, so that a full disk is noticed by the write that meets it.
      std::setvbuf(out, nullptr, _IONBF, 0);
      std::vector<uint8_t> header = ReadWAVHeaderTemplate();
      errno = 0;
      checkWrite(std::fwrite(header.data(), 1, header.size(), out) == header.size());
      checkWrite(SetWAVHeaderSizes(out, int64_t(RoundHalfEven(double(hub.DurationMs) / 1000.0 * 44100.0))));
      if (wavError != 0) {
        keepGoing = false;
        hub.IsPlaying = false;
      }
      wavBuffer.assign(size_t(kWAVBufferBlocks * kRenderBlockBytes), 0);
    }

    int64_t n = 0, k = 0, y = 0, endedAt = -1;
    size_t fill = 0;
    bool encoderDied = false;
    // While the encoder keeps the render waiting (a full pipe, the file's end) the window stays a window: its
    // events run, so that its close and Stop are taken and it redraws.
    hub.RenderStopClicked = false;
    bool stopLeftEncoder = false;  // Stop was clicked while the encoder took nothing
    bool finishTold = false;
    const EncoderWaitHook waitHook([&](OGGPipeWait wait, int64_t waitedMs) {
      RunPendingEvents();
      if (wait == OGGPipeWait::Write && hub.RenderStopClicked && waitedMs >= kStopLeavesAnIdleEncoderMs) {
        stopLeftEncoder = true;
        return false;
      }
      if (wait == OGGPipeWait::Finish && !finishTold && waitedMs >= kEncoderFinishToldAfterMs) {
        finishTold = true;
        SetInfoText("Waiting for the OGG encoder to finish the file...", true, true, false, true);
      }
      return true;
    });
    while (keepGoing) {
      // A signal that waits to be taken ends the render as well: its file is closed before anything else.
      if (hub.RenderStopRequested || TerminationSignalWaiting()) {
        LogText("Rendering stopped on request - the file ends here.");
        break;
      }
      if (stopLeftEncoder) {
        LogText("Rendering stopped: Stop was clicked while the OGG encoder took no sound - the file ends here.");
        break;
      }
      hub.LastUpdateTime = int64_t(RoundHalfEven(double(n) * 10000.0 / 44100.0));
      const double t = double(hub.LastUpdateTime) / 10.0;  // milliseconds
      hub.UpdateElapsedMs = int32_t(std::trunc(t - double(k)));
      if (hub.UpdateElapsedMs > 0) {
        hub.PlayPosMs = hub.LastUpdateTime * 1000;
        UpdateSynth();
        ++k;
        if (!hub.IsPlaying) {
          if (endedAt < 0) endedAt = n;
          keepGoing = !AreAllOscsSilent();
          if (keepGoing && n - endedAt > kMaxTailFrames) {
            LogText("WARNING: The sound did not die away within 120 seconds after the end - stopping the render.");
            keepGoing = false;
          }
        }
      }
      mixer::SystemUpdate(hub.FMODSystem);
      n += kRenderBlockFrames;
      if (k - y > redrawEvery) {
        DrawGUI();
        ShowPosCurrent();
        if (hub.UsingConsole && hub.IsPlaying) {
          progress.Update(PosSecsText(), PosPercentText());
        }
        RunPendingEvents();
        y = k;
      }
      mixer::GroupGetWaveData(hub.FMODChanGroupFinalID, wave.data(), kRenderBlockFrames, 0);
      ConvertWaveData(wave.data(), block.data(), false);
      mixer::GroupGetWaveData(hub.FMODChanGroupFinalID, wave.data(), kRenderBlockFrames, 1);
      ConvertWaveData(wave.data(), block.data(), true);
      if (IsOGG) {
        OGGPipeWrite(block);
        if (OGGPipeBroken() || OGGPipeStalled()) {
          LogEncoderLetDown();
          encoderDied = true;
          hub.IsPlaying = false;
          break;
        }
      } else {
        // The file ends at the last frame its sizes can count, even within a block.
        const int64_t leftOut = n - WAVFramesThatFit(n);
        const size_t blockBytes = size_t(kRenderBlockBytes - leftOut * 4);
        std::copy(block.begin(), block.begin() + std::ptrdiff_t(blockBytes), wavBuffer.begin() + std::ptrdiff_t(fill));
        fill += blockBytes;
        if (leftOut > 0) {
          tooLong = true;
          hub.IsPlaying = false;
          break;
        }
        if (fill >= wavBuffer.size() - 1) {
          errno = 0;
          writeSamples(wavBuffer.size());
          fill = 0;
          if (wavError != 0) {
            hub.IsPlaying = false;
            break;
          }
        }
      }
    }

    if (IsOGG) {
      // Three seconds of padding follow the music, and the cut takes them away again. A render stopped on
      // request ends its input where the music ends instead: the encoder ends the file there.
      const bool whole = !encoderDied && !stopLeftEncoder && !hub.RenderStopRequested && !TerminationAsked();
      if (whole) {
        std::vector<uint8_t> silence(176400, 0);
        OGGPipeWrite(silence);
        std::vector<uint8_t> noise(352800);
        std::mt19937 rng(std::random_device{}());
        for (uint8_t& b : noise) b = uint8_t(rng() & 15u);
        if (!OGGPipeStalled()) OGGPipeWrite(noise);
        if (OGGPipeStalled()) {
          LogEncoderLetDown();
          encoderDied = true;
        }
      }
      // A whole song's encoder finishes its file for as long as that takes on a slow folder (the program's end
      // leaves it kEncoderGraceMs); one that was cut short has kEncoderGraceMs.
      int32_t code = whole && !encoderDied ? OGGPipeFinish(EncoderFinishLimitMs(f), kEncoderGraceMs)
                                           : OGGPipeClose(kEncoderGraceMs);
      if (finishTold && code == 0) LogText("The OGG encoder has finished the file.");
      RunPendingEvents();
      if (encoderDied || code != 0) {
        const std::vector<std::string> said = OGGPipeErrorLines();
        // An encoder left by Stop because it took nothing has stopped taking the sound as well.
        failure = OGGPipeStalled() || (stopLeftEncoder && code == -1) ? "oggenc stopped taking the sound"
                                                                      : EncoderFailureReason(said, f, code);
        std::string lines;
        for (const std::string& line : said) lines += (lines.empty() ? " It said: " : " | ") + line;
        LogText(code == -1 ? "ERROR: The OGG encoder did not end by itself - it has been stopped." + lines
                           : "ERROR: The OGG encoder ended with exit code " + std::to_string(code) + "." + lines);
        LogText("ERROR: The OGG file could not be written (" + failure + "): " + f);
      } else {
        // Only padding that reached the encoder is cut away.
        if (OGGPipeBytesTaken() > n * 4) CutOGG(f, n);
        written = true;
      }
    } else {
      errno = 0;
      if (wavError == 0 && fill > 0) writeSamples(fill);
      if (wavError == 0) checkWrite(SetWAVHeaderSizes(out, WAVFramesThatFit(n)));
      if (wavError == 0) checkWrite(std::fflush(out) == 0 && std::ferror(out) == 0);
      if (wavError != 0) KeepWhatWasWritten(out, dataBytes);
      checkWrite(std::fclose(out) == 0);
      if (wavError != 0) {
        failure = SystemErrorText(wavError);
        LogText("ERROR: The WAV file could not be written (" + failure + ") - the render has been stopped at " +
                std::to_string(dataBytes / 4) + " frames: " + f);
      } else {
        written = true;
        if (tooLong)
          LogText("ERROR: The song is longer than a WAV file can hold - the render has been stopped at " +
                  std::to_string(kWAVMaxFrames) + " frames (" + WAVMaxLengthText() +
                  ") and the rest of the song is left out: " + f);
      }
    }
    if (hub.UsingConsole) progress.End(PosPercentText());
    LogText("Playback to file finished. Disabling effect processors...");
    SetEffectDSPsActive(false);
    MIDISoundStopAll();
    ResetMIDIArrays();
    UpdateSCEnvAll(1);
  } while (false);
  if (fileMade && !written) RemoveHalfMadeFile(hub.WAVFileName);
  // A window being closed shows no box of its render: the log tells what became of the file.
  if (!hub.ProgramIsEnding) {
    if (!failure.empty())
      ErrorBox(74, hub.WAVFileName, "", IsOGG, failure);
    else if (written && tooLong)
      TooLongBox(hub.WAVFileName);
  }

  if (RestoreSound && soundRecreated) {
    int32_t driver = -1, device = -1;
    SplitSoundDriverDevice(savedDriverText, driver, device);
    SetMNO(savedOscs, driver, device);
  }

  hub.WriteWAVInProgress = false;
  hub.EventIndex = savedIndex;
  ShowPosCurrent();
  if (inputWasOpen) MIDIInOpen();
  if (loopHeld) ReleaseLoop();
  SetLoopBoxEnabled(true);
  SetSettingsButtonEnabled(true);
  SetConvertMenusEnabled(true);
  SetMainPictureEnabled(true);
  SetInfoText("", false, true, true, true);
  SetMainWindowEnabled(true);
  if (wasPlaying) cmdPlay_Click();
  LogIndentDec("WriteWAV() - END");
  return written && !tooLong;
}
