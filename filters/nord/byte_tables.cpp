#include "filters/nord/byte_tables.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nordtext {
namespace {

/// Looks up the bytes at the positions set in `mask` (bit k: byte k).
inline void translate_marked(unsigned char* bytes, unsigned mask, const ByteMap& map) {
    while (mask != 0) {
        unsigned k = static_cast<unsigned>(std::countr_zero(mask));
        bytes[k] = map[bytes[k]];
        mask &= mask - 1;
    }
}

}  // namespace

// Both maps change only a few byte values, so most 16-byte stretches of
// text hold none of them: a vector test finds the few bytes that need a
// lookup and everything else is passed over.

void translate_nord8(unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i case_bit = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(123);
    const __m128i two = _mm_set1_epi8(2);
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // (byte | 0x20) - 123 in 0..2 marks [ \ ] { | }.
        __m128i offset = _mm_sub_epi8(_mm_or_si128(v, case_bit), first);
        __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(offset, two), offset);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) translate_marked(bytes + i, mask, nord8_map);
    }
#endif
    for (; i < size; ++i) bytes[i] = nord8_map[bytes[i]];
}

void translate_nord7(unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // The top bit of each byte marks the upper half.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (mask != 0) translate_marked(bytes + i, mask, nord7_map);
    }
#endif
    for (; i < size; ++i) bytes[i] = nord7_map[bytes[i]];
}

}  // namespace nordtext
