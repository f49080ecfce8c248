#include "engine/LoopMarkers.h"

#include "engine/MidiText.h"
#include "engine/Sequencer.h"
#include "hub/MainForm.h"

namespace {

constexpr int32_t kDone = 0xFFC000;
constexpr int32_t kRefused = 0xFF0000;
constexpr int32_t kBad = 0xFF;
const char* const kIgnoredConfig = " (Ignored; config)";

// Jumps back to a loop start. With resumeAtTarget the target event itself is the next one dispatched
// (the sequencer steps past the event it has just handed over, so the index is left one short);
// otherwise playback resumes at the event after the target.
void LoopJump(int32_t target, bool resumeAtTarget) {
  MainForm& H = Hub();
  const int32_t before = H.EventIndex;
  JumpToEvent(target);
  // no jump happens while a file is rendered: the index stays, and so must the marker's successor
  if (resumeAtTarget && H.EventIndex == target && before != target) H.EventIndex = target - 1;
  H.PlayPosMs = -1 * 10000;  // -1 ms: nothing more is due in the running pass
}

// The refusals that both global loop ends share; true when the marker is refused.
bool GlobalLoopEndRefused(bool obeyed, const char* label, std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  if (!obeyed) {
    if (H.UsingSDIMM) text = std::string(label) + " -" + kIgnoredConfig;
    colour = kRefused;
  } else if (!H.UsingLoop) {
    if (H.UsingSDIMM) text = std::string(label) + " - (Ignored; Loop disabled)";
    colour = kRefused;
  } else if (!H.IsPlaying || H.Seeking) {
    // a replay never jumps back, so that it always reaches its target
    if (H.UsingSDIMM) text = std::string(label) + " - (Ignored; Not playing)";
  } else {
    return false;
  }
  return true;
}

}  // namespace

void GlobalLoopStart(std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  if (!H.UsingLoopCG) {
    if (H.UsingSDIMM) text = std::string("GLOBAL LOOP start -") + kIgnoredConfig;
    colour = kRefused;
  } else if (EventTimeAt(H.EventIndex) >= H.DurationMs) {
    H.LoopStartIndex = 0;
    if (H.UsingSDIMM) text = "GLOBAL LOOP start - BAD MIDI: Playback already at end";
    colour = kBad;
  } else {
    H.LoopStartIndex = H.EventIndex + 1;
    if (H.UsingSDIMM) text = "GLOBAL LOOP start - set position to " + EventSecondsText(H.LoopStartIndex) + " seconds";
  }
}

void GlobalLoopEnd(std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  if (GlobalLoopEndRefused(H.UsingLoopCG, "GLOBAL LOOP end", text, colour)) return;
  if (EventTimeAt(H.LoopStartIndex) < EventTimeAt(H.EventIndex)) {
    const int32_t target = H.LoopStartIndex;
    LoopJump(target, true);
    if (H.UsingSDIMM) text = "GLOBAL LOOP end - Skip to " + EventSecondsText(target) + " seconds";
  } else {
    if (H.UsingSDIMM) text = "GLOBAL LOOP end - BAD MIDI: Loop start time >= current time";
    colour = kBad;
  }
}

void SectionLoopStart(uint8_t value, std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  H.SectionLoopCount = value > 0 ? value : 255;  // 0: for ever
  if (EventTimeAt(H.EventIndex) < H.DurationMs) {
    H.SectionLoopStartIndex = H.EventIndex + 1;
    if (H.UsingSDIMM) {
      const std::string count =
          value == 0 ? std::string("infinite") : std::to_string(value) + (value == 1 ? " time" : " times");
      text = "SECTION LOOP (" + count + ") start - set position to " + EventSecondsText(H.SectionLoopStartIndex) +
             " seconds";
    }
  } else {
    H.SectionLoopStartIndex = -1;
    if (H.UsingSDIMM) text = "SECTION LOOP start - BAD MIDI: Playback already at end";
    colour = kBad;
  }
}

void SectionLoopEnd(std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  const bool obeyed = H.UsingLoopSection && (!H.UsingLoopSectionLink || H.UsingLoop);
  if (!obeyed) {
    if (H.UsingSDIMM) text = std::string("SECTION LOOP end -") + kIgnoredConfig;
    colour = kRefused;
  } else if (H.SectionLoopStartIndex < 0) {
    if (H.UsingSDIMM) text = "SECTION LOOP end - BAD MIDI: No SECTION LOOP start position set";
    colour = kBad;
  } else if (H.SectionLoopCount == 0) {
    if (H.UsingSDIMM) text = "SECTION LOOP end - Already looped enough times";
  } else if (H.Seeking) {
    // a replay never jumps back, so that it always reaches its target
    if (H.UsingSDIMM) text = "SECTION LOOP end - (Ignored; Not playing)";
  } else if (EventTimeAt(H.SectionLoopStartIndex) < EventTimeAt(H.EventIndex)) {
    const int32_t target = H.SectionLoopStartIndex;
    const uint8_t n = H.SectionLoopCount;
    LoopJump(target, true);
    if (H.UsingSDIMM) text = "SECTION LOOP end - Skip to " + EventSecondsText(target) + " seconds (" +
           (n == 255 ? std::string("infinitely") : std::to_string(n) + (n == 1 ? " more time" : " more times")) + ")";
    if (n != 255) H.SectionLoopCount = static_cast<uint8_t>(n - 1);
  } else {
    if (H.UsingSDIMM) text = "SECTION LOOP end - BAD MIDI: Loop start time >= current time";
    colour = kBad;
  }
}

void QELLoopStart(std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  if (!H.UsingLoopCGQEL) {
    if (H.UsingSDIMM) text = std::string("GLOBAL LOOP (QEL's) start -") + kIgnoredConfig;
    colour = kRefused;
  } else if (H.EventIndex < H.EventCount - 1) {
    H.LoopStartIndex = H.EventIndex;  // the marker's own event
    if (H.UsingSDIMM) text = "GLOBAL LOOP (QEL's) start - set position to " + EventSecondsText(H.LoopStartIndex) + " seconds";
  } else {
    H.LoopStartIndex = 0;
    if (H.UsingSDIMM) text = "GLOBAL LOOP (QEL's) start - set position to beginning of file";
  }
}

void QELLoopEnd(std::string& text, int32_t& colour) {
  MainForm& H = Hub();
  if (GlobalLoopEndRefused(H.UsingLoopCGQEL, "GLOBAL LOOP (QEL's) end", text, colour)) return;
  // no time check; resumes at the marker's successor, the start marker itself having been handled
  const int32_t target = H.LoopStartIndex;
  LoopJump(target, false);
  if (H.UsingSDIMM) text = "GLOBAL LOOP (QEL's) end - Skip to " + EventSecondsText(target) + " seconds";
}
