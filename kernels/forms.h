#pragma once

// The forms of a vector kernel: the same routine written for the scalar
// instruction set and for SSE2, AVX2 or AVX-512, each giving the same
// result. A family exports one list of its forms, slowest first; its public
// entry point calls the fastest form this processor runs, chosen once, and
// the tests and fuzz targets run every form in the list.

#include <array>
#include <cstddef>
#include <string_view>

#include "kernels/cpu.h"

namespace nordtext {

/// What a form needs from the processor beyond the scalar instructions.
enum class Needs { nothing, sse2, avx2, avx512_vbmi };

/// True when this build holds forms that need `needs` and this processor
/// runs them.
inline bool cpu_runs(Needs needs) {
    switch (needs) {
        case Needs::nothing:
            return true;
        case Needs::sse2:
#if defined(NORDTEXT_SSE2_FORMS)
            return true;  // the build assumes SSE2 throughout
#else
            return false;
#endif
        case Needs::avx2:
            return cpu_has_avx2();
        case Needs::avx512_vbmi:
            return cpu_has_avx512_vbmi();
    }
    return false;
}

/// One form of a kernel.
template <class Function>
struct KernelForm {
    /// "scalar", "SSE2", "AVX2" or "AVX-512 VBMI", as tests report it.
    std::string_view name;
    /// Null where this build leaves the form out (see kernels/cpu.h).
    Function* function;
    Needs needs;

    /// True when the form is built and this processor runs it.
    bool runs_here() const { return function != nullptr && cpu_runs(needs); }
};

/// The list of a family's forms, slowest first; the first is the scalar
/// form, which every build holds.
template <class Function, std::size_t N>
using KernelForms = std::array<KernelForm<Function>, N>;

/// The fastest form of the list that this processor runs.
template <class Function, std::size_t N>
Function* fastest(const KernelForms<Function, N>& forms) {
    for (std::size_t i = N; i-- > 1;) {
        if (forms[i].runs_here()) return forms[i].function;
    }
    return forms[0].function;
}

#if defined(NORDTEXT_AVX2_FORMS)
/// A table of sixteen bytes in both lanes of an AVX2 register, as a byte
/// lookup (vpshufb) wants it.
NORDTEXT_TARGET_AVX2 inline __m256i in_both_lanes(const std::array<unsigned char, 16>& entries) {
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries.data())));
}
#endif

}  // namespace nordtext

// The function of a form in a list, or null where the build leaves the form
// out; the name of a function left out is never looked up.
#if defined(NORDTEXT_SSE2_FORMS)
#define NORDTEXT_SSE2_FORM(function) function
#else
#define NORDTEXT_SSE2_FORM(function) nullptr
#endif
#if defined(NORDTEXT_AVX2_FORMS)
#define NORDTEXT_AVX2_FORM(function) function
#else
#define NORDTEXT_AVX2_FORM(function) nullptr
#endif
