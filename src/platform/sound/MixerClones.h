#pragma once
// A second copy of a hot function compiled for AVX2, chosen when the program loads where the processor
// has it (no FMA: the arithmetic stays exactly that of the default copy).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KORVIL_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define KORVIL_AVX2_CLONE
#endif
