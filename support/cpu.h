#pragma once

// Which vector instructions this processor has, for the few loops that
// have a faster form where AVX2 or AVX-512 is available.

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define NORDTEXT_AVX2_PATHS 1
/// Marks a function compiled for AVX2; call it only when cpu_has_avx2().
#define NORDTEXT_TARGET_AVX2 __attribute__((target("avx2,popcnt,bmi,bmi2")))
/// Marks a function compiled for AVX-512 with byte permutes; call it only
/// when cpu_has_avx512_vbmi().
#define NORDTEXT_TARGET_AVX512_VBMI \
    __attribute__((target("avx2,popcnt,bmi,bmi2,avx512f,avx512bw,avx512vbmi")))
#endif

namespace nordtext {

/// True when the processor runs AVX2 code (with POPCNT and BMI); always
/// false where no such path is built.
bool cpu_has_avx2();

/// True when the processor runs AVX-512 code with the byte instructions
/// (BW) and the two-table byte permute (VBMI), and the system saves its
/// registers; always false where no such path is built.
bool cpu_has_avx512_vbmi();

}  // namespace nordtext
