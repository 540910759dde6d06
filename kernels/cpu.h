#pragma once

// Which vector forms of the loops are built, and which vector instructions
// this processor has, for the loops that have a faster form where SSE2,
// AVX2 or AVX-512 is available.
//
// A build configured with NORDTEXT_SCALAR (which defines
// NORDTEXT_SCALAR_ONLY) builds the scalar forms only, as on a processor
// without any of these instructions, so that they are tested on x86-64 too.

#if !defined(NORDTEXT_SCALAR_ONLY) && defined(__SSE2__)
/// SSE2 forms are built: the compiler may assume SSE2 everywhere (x86-64).
#define NORDTEXT_SSE2_FORMS 1
#include <emmintrin.h>
#endif

#if !defined(NORDTEXT_SCALAR_ONLY) && (defined(__x86_64__) || defined(__i386__)) && \
    (defined(__GNUC__) || defined(__clang__))
/// AVX2 and AVX-512 forms are built, each chosen only where the processor
/// runs it.
#define NORDTEXT_AVX2_FORMS 1
#include <immintrin.h>
/// Marks a function compiled for AVX2; call it only when cpu_has_avx2().
#define NORDTEXT_TARGET_AVX2 __attribute__((target("avx2,popcnt,bmi,bmi2")))
/// Marks a function compiled for AVX-512 with byte permutes; call it only
/// when cpu_has_avx512_vbmi().
#define NORDTEXT_TARGET_AVX512_VBMI \
    __attribute__((target("avx2,popcnt,bmi,bmi2,avx512f,avx512bw,avx512vbmi")))
#endif

namespace nordtext {

/// True when the processor runs AVX2 code (with POPCNT and BMI); always
/// false where no such form is built.
bool cpu_has_avx2();

/// True when the processor runs AVX-512 code with the byte instructions
/// (BW) and the two-table byte permute (VBMI), and the system saves its
/// registers; always false where no such form is built.
bool cpu_has_avx512_vbmi();

}  // namespace nordtext
