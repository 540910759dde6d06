#pragma once

// NORD8's and NORD7's byte maps (kernels/nordic_letters.h) applied to a
// block in place, in every form: scalar, SSE2 and AVX2. LIFTNORD's letter
// step is NORD8's map and uses the same kernel.

#include <cstddef>

#include "kernels/forms.h"
#include "kernels/nordic_letters.h"

namespace nordtext {

/// Translates the bytes in place through NORD8's map, with the fastest
/// form this processor runs.
void translate_nord8(unsigned char* bytes, std::size_t size);

/// Translates the bytes in place through NORD7's map, with the fastest
/// form this processor runs.
void translate_nord7(unsigned char* bytes, std::size_t size);

/// A byte loop that translates the bytes in place.
using TranslateBytes = void(unsigned char* bytes, std::size_t size);

/// The forms behind translate_nord8() and translate_nord7(), each giving
/// the same bytes: scalar, SSE2 and AVX2.
extern const KernelForms<TranslateBytes, 3> nord8_forms;
extern const KernelForms<TranslateBytes, 3> nord7_forms;

/// How the vector forms pick out the six bytes NORD8 changes: those that
/// OR `nord8_case_bit` makes one of the `nord8_span` bytes from
/// `nord8_first` on ({ | and }).
inline constexpr unsigned char nord8_case_bit = 0x20;
inline constexpr unsigned char nord8_first = '{';
inline constexpr unsigned char nord8_span = 3;

/// True for the bytes that NORD8 changes, picked out as the vector forms do.
constexpr bool nord8_may_change(unsigned char c) {
    return static_cast<unsigned char>((c | nord8_case_bit) - nord8_first) < nord8_span;
}

#if defined(NORDTEXT_SSE2_FORMS)
/// nord8_may_change() of sixteen bytes at once: 0xFF where it holds.
inline __m128i nord8_may_change_sse2(__m128i v) {
    const __m128i offset = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(nord8_case_bit)),
                                        _mm_set1_epi8(static_cast<char>(nord8_first)));
    // Unsigned x <= y as min(x, y) == x.
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(nord8_span - 1)), offset);
}
#endif

/// NORD7 only changes bytes of the upper half.
constexpr bool nord7_may_change(unsigned char c) {
    return c >= 128;
}

}  // namespace nordtext
