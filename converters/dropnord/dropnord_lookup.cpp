#include "converters/dropnord/dropnord_lookup.h"

#include <cstdint>

#include "kernels/cpu.h"

namespace nordtext {

namespace {

void translate_scalar(unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = drop_to_7bit(bytes[i]);
}

#if defined(NORDTEXT_SSE2_FORMS)
void translate_sse2(unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    // Sixteen 7-bit bytes at a time pass untouched.
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) == 0) continue;
        translate_scalar(bytes + i, 16);
    }
    translate_scalar(bytes + i, size - i);
}
#endif

#if defined(NORDTEXT_AVX2_FORMS)

/// Thirty-two bytes at a time, without a branch on the bytes: the table is
/// eight shuffles of sixteen entries each. A byte's index into the upper
/// half, less sixteen for each shuffle before, is in 0..15 at its own
/// shuffle; saturating it up by 0x70 leaves those indexes with a clear top
/// bit and sets the top bit of every other (a shuffle gives 0 there), so
/// the eight results OR together. Bytes below 128 are kept as they were.
NORDTEXT_TARGET_AVX2 void translate_avx2(unsigned char* bytes, std::size_t size) {
    __m256i tables[8];
    for (int t = 0; t < 8; ++t) {
        tables[t] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(dropnord_upper_half.data() + 16 * t)));
    }
    const __m256i top_bit = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i raise = _mm256_set1_epi8(0x70);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        // Text is mostly 7-bit: 32 bytes without an upper-half byte stay.
        if (_mm256_movemask_epi8(v) == 0) continue;
        __m256i index = _mm256_xor_si256(v, top_bit);  // upper half: 0..127
        __m256i result = _mm256_shuffle_epi8(tables[0], _mm256_adds_epu8(index, raise));
        for (int t = 1; t < 8; ++t) {
            index = _mm256_sub_epi8(index, sixteen);
            result = _mm256_or_si256(
                result, _mm256_shuffle_epi8(tables[t], _mm256_adds_epu8(index, raise)));
        }
        // The top bit of each byte picks the looked-up byte.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i),
                            _mm256_blendv_epi8(v, result, v));
    }
    translate_scalar(bytes + i, size - i);
}

/// Sixty-four bytes at a time: one two-table byte permute looks up all 128
/// entries by the low seven bits, and the top bit picks the result.
NORDTEXT_TARGET_AVX512_VBMI void translate_avx512_vbmi(unsigned char* bytes, std::size_t size) {
    const __m512i low_entries = _mm512_loadu_si512(dropnord_upper_half.data());
    const __m512i high_entries = _mm512_loadu_si512(dropnord_upper_half.data() + 64);
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m512i v = _mm512_loadu_si512(bytes + i);
        const __m512i looked_up = _mm512_permutex2var_epi8(low_entries, v, high_entries);
        _mm512_storeu_si512(bytes + i,
                            _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), v, looked_up));
    }
    if (i < size) {
        // The last bytes, loaded and stored under a mask.
        const __mmask64 tail = ~std::uint64_t{0} >> (64 - (size - i));
        const __m512i v = _mm512_maskz_loadu_epi8(tail, bytes + i);
        const __m512i looked_up = _mm512_permutex2var_epi8(low_entries, v, high_entries);
        _mm512_mask_storeu_epi8(bytes + i, tail,
                                _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), v, looked_up));
    }
}

#endif

}  // namespace

constinit const KernelForms<TranslateDropnord, 4> dropnord_forms{{
    {"scalar", translate_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(translate_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(translate_avx2), Needs::avx2},
    {"AVX-512 VBMI", NORDTEXT_AVX2_FORM(translate_avx512_vbmi), Needs::avx512_vbmi},
}};

void translate_dropnord(unsigned char* bytes, std::size_t size) {
    static TranslateDropnord* const fastest_form = fastest(dropnord_forms);
    fastest_form(bytes, size);
}

}  // namespace nordtext
