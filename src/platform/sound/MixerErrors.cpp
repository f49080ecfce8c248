#include <array>

#include "platform/sound/Mixer.h"

namespace mixer {

const char* ErrorText(Result code) {
  static constexpr std::array<const char*, kResultCodeCount> kTexts = {
      "No errors.",
      "An invalid object handle was used.",
      "An invalid parameter was passed to this function.",
      "The sound system has not been initialised.",
      "Cannot call this function after the sound system has been initialised.",
      "No free channel could be found to play on.",
      "The sound output could not be started (device busy, missing or of another sample rate).",
      "The specified output driver does not exist.",
      "The requested plug-in could not be found.",
      "The sound system has no room for more objects.",
      "The units are not connected, or there is no such input or output.",
      "This connection would feed a unit into itself.",
      "This format or mode is not supported.",
      "The object is in use in a way that does not allow this.",
  };
  if (code < 0 || code >= kResultCodeCount) return "Unknown error.";
  return kTexts[static_cast<size_t>(code)];
}

}  // namespace mixer
