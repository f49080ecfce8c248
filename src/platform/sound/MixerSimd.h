#pragma once
// Where the processor has AVX2, hot block loops get a second copy compiled for it (no FMA: the
// arithmetic stays exactly that of the default copy, so the samples are the same).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// A second copy of the function, chosen when the program loads.
#define KORVIL_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
// A hand-written AVX2 path next to the default one (see HasAvx2).
#define KORVIL_AVX2_PATH 1
#define KORVIL_AVX2_TARGET __attribute__((target("avx2")))
#else
#define KORVIL_AVX2_CLONE
#endif

namespace mixer::dsp {
// True where the hand-written AVX2 paths are taken: where the processor has AVX2 (worked out once, when
// the program loads).
bool HasAvx2();
// Tests compare the paths: false holds every hand-written AVX2 path off, true takes them again where the
// processor has AVX2. Not while a mixer thread runs.
void UseAvx2(bool use);
}  // namespace mixer::dsp
