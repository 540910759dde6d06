#include "converters/dropnord/dropnord_table.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/cpu.h"

#if defined(NORDTEXT_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace nordtext {

void translate_dropnord(Row& row) {
    translate_dropnord(row.data(), row.size());
}

#if defined(NORDTEXT_AVX2_PATHS)
namespace {

/// Thirty-two bytes at a time: for each upper-half row of sixteen codes
/// (high nibble 8 to F) one shuffle looks the low nibble up, and the result
/// is kept where the high nibble matches; bytes below 128 stay.
NORDTEXT_TARGET_AVX2 void translate_dropnord_avx2(unsigned char* bytes, std::size_t size) {
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        if (_mm256_movemask_epi8(v) == 0) continue;
        const __m256i low = _mm256_and_si256(v, low_nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble);
        __m256i result = v;
        for (int row = 0; row < 8; ++row) {
            const __m128i entries = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(dropnord_upper_half.data() + 16 * row));
            const __m256i table = _mm256_broadcastsi128_si256(entries);
            const __m256i at =
                _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(8 + row)));
            result = _mm256_blendv_epi8(result, _mm256_shuffle_epi8(table, low), at);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), result);
    }
    for (; i < size; ++i) bytes[i] = drop_to_7bit(bytes[i]);
}

}  // namespace
#endif

void translate_dropnord(unsigned char* bytes, std::size_t size) {
#if defined(NORDTEXT_AVX2_PATHS)
    static const bool avx2 = cpu_has_avx2();
    if (avx2) return translate_dropnord_avx2(bytes, size);
#endif
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen 7-bit bytes at a time pass untouched.
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) == 0) continue;
        for (std::size_t k = i; k < i + 16; ++k) bytes[k] = drop_to_7bit(bytes[k]);
    }
#endif
    for (; i < size; ++i) bytes[i] = drop_to_7bit(bytes[i]);
}

}  // namespace nordtext
