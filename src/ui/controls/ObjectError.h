#pragma once
// Failures of the program's own control classes, raised as errors of the object-defined range: the
// number added to 80040000h, a source text made of the executable's name and ".WindowProc", and a
// description.
#include <cstdint>
#include <stdexcept>
#include <string>

inline constexpr int64_t vbObjectError = 0x80040000LL;

class ObjectError : public std::runtime_error {
 public:
  ObjectError(int32_t number, std::string source, const std::string& description)
      : std::runtime_error(description), Number(number), Source(std::move(source)), Description(description) {}

  int32_t Number;  // as raised: vbObjectError + the class's own number, wrapped into 32 bits
  std::string Source;
  std::string Description;
};

// Throws the class's own error number n in the object-defined range.
[[noreturn]] void RaiseObjectError(int32_t n, const std::string& description);
// The number an error of the class's own number n carries.
int32_t ObjectErrorNumber(int32_t n);
