#pragma once
// Clock readings and spans of the engine are whole ten-thousandths of a second (seconds x 10000).
#include <cstdint>

// fixed / 10000.0 >= limit, the answer of the division without dividing: below 2^53 a reading is exact in
// a double, limit x 10000 is exact for a float limit, and no quotient of a whole number rounds onto a
// float limit from below, so comparing with the product answers the same.
inline bool SecondsReached(int64_t fixed, float limit) {
  constexpr int64_t kExact = int64_t{1} << 53;
  if (fixed > -kExact && fixed < kExact) return static_cast<double>(fixed) >= static_cast<double>(limit) * 10000.0;
  return static_cast<double>(fixed) / 10000.0 >= static_cast<double>(limit);
}
