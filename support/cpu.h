#pragma once

// Which vector instructions this processor has, for the few loops that
// have a faster form where AVX2 is available.

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define NORDTEXT_AVX2_PATHS 1
/// Marks a function compiled for AVX2; call it only when cpu_has_avx2().
#define NORDTEXT_TARGET_AVX2 __attribute__((target("avx2,popcnt,bmi,bmi2")))
#endif

namespace nordtext {

/// True when the processor runs AVX2 code (with POPCNT and BMI); always
/// false where no such path is built.
bool cpu_has_avx2();

}  // namespace nordtext
