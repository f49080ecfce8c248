#pragma once
// Floating-point traps for the checked build. While a program handler runs (start-up, timer ticks,
// control events) an invalid operation, a division by zero or an overflow traps (SIGFPE) and ends in the
// run-time error report; elsewhere (Qt's drawing, the mixer thread) floating point behaves as IEEE says.
// Both guards nest and restore what they found. In the optimised build they do nothing.
#include <fenv.h>

#ifdef KORVIL_UNOPT
inline constexpr int kHandlerFpTraps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Traps on for the lifetime of the guard.
class FpTrapGuard {
 public:
  FpTrapGuard() : saved_(fegetexcept()) {
    // Flags raised before the handler (by Qt, say) must not trap now.
    feclearexcept(kHandlerFpTraps);
    feenableexcept(kHandlerFpTraps);
  }
  ~FpTrapGuard() { Restore(saved_); }
  FpTrapGuard(const FpTrapGuard&) = delete;
  FpTrapGuard& operator=(const FpTrapGuard&) = delete;

  static void Restore(int mask) {
    fedisableexcept(FE_ALL_EXCEPT & ~mask);
    feclearexcept(kHandlerFpTraps);
    feenableexcept(mask);
  }

 private:
  int saved_;
};

// Traps off for the lifetime of the guard: around calls into Qt (views, drawing, nested event loops).
class FpTrapSuspend {
 public:
  FpTrapSuspend() : saved_(fegetexcept()) { fedisableexcept(FE_ALL_EXCEPT); }
  ~FpTrapSuspend() { FpTrapGuard::Restore(saved_); }
  FpTrapSuspend(const FpTrapSuspend&) = delete;
  FpTrapSuspend& operator=(const FpTrapSuspend&) = delete;

 private:
  int saved_;
};
#else
class FpTrapGuard {
 public:
  FpTrapGuard() {}
};
class FpTrapSuspend {
 public:
  FpTrapSuspend() {}
};
#endif

// True while floating-point traps are on in this thread.
inline bool FpTrapsActive() {
#ifdef KORVIL_UNOPT
  return (fegetexcept() & kHandlerFpTraps) != 0;
#else
  return false;
#endif
}
