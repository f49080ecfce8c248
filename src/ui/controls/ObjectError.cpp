#include "ui/controls/ObjectError.h"

#include <errno.h>

int32_t ObjectErrorNumber(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(vbObjectError + n)); }

void RaiseObjectError(int32_t n, const std::string& description) {
  // The executable's name without folder; it has no extension on this system.
  throw ObjectError(ObjectErrorNumber(n), std::string(program_invocation_short_name) + ".WindowProc", description);
}
