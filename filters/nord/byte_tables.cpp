#include "filters/nord/byte_tables.h"

#include <bit>
#include <cstdint>

#include "support/cpu.h"

namespace nordtext {
namespace {

void translate_nord8_scalar(unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = nord8_map[bytes[i]];
}

void translate_nord7_scalar(unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = nord7_map[bytes[i]];
}

#if defined(NORDTEXT_SSE2_FORMS)

/// Looks up the bytes at the positions set in `mask` (bit k: byte k).
inline void translate_marked(unsigned char* bytes, std::uint64_t mask, const ByteMap& map) {
    while (mask != 0) {
        auto k = static_cast<unsigned>(std::countr_zero(mask));
        bytes[k] = map[bytes[k]];
        mask &= mask - 1;
    }
}

/// Runs `marks` (16 bytes -> 16-bit mask of bytes that may change) over
/// 64-byte groups and translates the marked bytes; returns where it stopped.
template <class Marks>
std::size_t translate_groups(unsigned char* bytes, std::size_t size, const ByteMap& map,
                             Marks marks) {
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        auto at = [&](std::size_t k) {
            return std::uint64_t{
                marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + k)))};
        };
        std::uint64_t mask = at(0) | at(16) << 16 | at(32) << 32 | at(48) << 48;
        if (mask != 0) translate_marked(bytes + i, mask, map);
    }
    return i;
}

// Both maps change only a few byte values, so most of a text holds none of
// them: a vector test over 64 bytes at a time finds the few bytes that need
// a lookup, and everything else is passed over.

void translate_nord8_sse2(unsigned char* bytes, std::size_t size) {
    const __m128i case_bit = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(123);
    const __m128i two = _mm_set1_epi8(2);
    std::size_t i = translate_groups(bytes, size, nord8_map, [&](__m128i v) {
        // (byte | 0x20) - 123 in 0..2 marks [ \ ] { | }.
        __m128i offset = _mm_sub_epi8(_mm_or_si128(v, case_bit), first);
        __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(offset, two), offset);
        return static_cast<std::uint16_t>(_mm_movemask_epi8(hit));
    });
    translate_nord8_scalar(bytes + i, size - i);
}

void translate_nord7_sse2(unsigned char* bytes, std::size_t size) {
    // The top bit of each byte marks the upper half.
    std::size_t i = translate_groups(bytes, size, nord7_map, [](__m128i v) {
        return static_cast<std::uint16_t>(_mm_movemask_epi8(v));
    });
    translate_nord7_scalar(bytes + i, size - i);
}

#endif

#if defined(NORDTEXT_AVX2_FORMS)

// With AVX2 the bytes are translated without looking at them one by one:
// a 16-entry table lookup (vpshufb) gives each byte its candidate image and
// a blend keeps it only where the byte is one the map changes. No branch
// depends on the text, which matters because the letters are common enough
// in Scandinavian text to defeat branch prediction.

NORDTEXT_TARGET_AVX2 void translate_nord8_avx2(unsigned char* bytes, std::size_t size) {
    // Index 0..2: { | }, 3..5: [ \ ] (those with the 0x20 bit clear).
    const __m256i images = _mm256_setr_epi8(                               //
        -124, -108, -122, -114, -103, -113, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        -124, -108, -122, -114, -103, -113, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i case_bit = _mm256_set1_epi8(0x20);
    const __m256i first = _mm256_set1_epi8(123);
    const __m256i two = _mm256_set1_epi8(2);
    const __m256i three = _mm256_set1_epi8(3);
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        __m256i offset = _mm256_sub_epi8(_mm256_or_si256(v, case_bit), first);
        __m256i hit = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, two), offset);
        __m256i capital = _mm256_cmpeq_epi8(_mm256_and_si256(v, case_bit), _mm256_setzero_si256());
        __m256i index = _mm256_add_epi8(offset, _mm256_and_si256(capital, three));
        __m256i image = _mm256_shuffle_epi8(images, _mm256_and_si256(index, low_nibble));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i),
                            _mm256_blendv_epi8(v, image, hit));
    }
    translate_nord8_scalar(bytes + i, size - i);
}

NORDTEXT_TARGET_AVX2 void translate_nord7_avx2(unsigned char* bytes, std::size_t size) {
    // Images by low nibble, for the bytes 0x80..0x8F and 0x90..0x9F; 0 where
    // the byte stays.
    const __m256i images_8x = _mm256_setr_epi8(                  //
        0, 126, 0, 0, 123, 0, 125, 0, 0, 0, 0, 0, 0, 0, 91, 93,  //
        0, 126, 0, 0, 123, 0, 125, 0, 0, 0, 0, 0, 0, 0, 91, 93);
    const __m256i images_9x = _mm256_setr_epi8(              //
        0, 0, 0, 0, 124, 0, 0, 0, 0, 92, 94, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 124, 0, 0, 0, 0, 92, 94, 0, 0, 0, 0, 0);
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    const __m256i high_nibble = _mm256_set1_epi8(static_cast<char>(0xF0));
    const __m256i row_8x = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i row_9x = _mm256_set1_epi8(static_cast<char>(0x90));
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        __m256i low = _mm256_and_si256(v, low_nibble);
        __m256i high = _mm256_and_si256(v, high_nibble);
        __m256i image = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(high, row_8x), _mm256_shuffle_epi8(images_8x, low)),
            _mm256_and_si256(_mm256_cmpeq_epi8(high, row_9x), _mm256_shuffle_epi8(images_9x, low)));
        __m256i stays = _mm256_cmpeq_epi8(image, _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i),
                            _mm256_blendv_epi8(image, v, stays));
    }
    translate_nord7_scalar(bytes + i, size - i);
}

#endif

}  // namespace

constinit const KernelForms<TranslateBytes, 3> nord8_forms{{
    {"scalar", translate_nord8_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(translate_nord8_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(translate_nord8_avx2), Needs::avx2},
}};

constinit const KernelForms<TranslateBytes, 3> nord7_forms{{
    {"scalar", translate_nord7_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(translate_nord7_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(translate_nord7_avx2), Needs::avx2},
}};

void translate_nord8(unsigned char* bytes, std::size_t size) {
    static TranslateBytes* const fastest_form = fastest(nord8_forms);
    fastest_form(bytes, size);
}

void translate_nord7(unsigned char* bytes, std::size_t size) {
    static TranslateBytes* const fastest_form = fastest(nord7_forms);
    fastest_form(bytes, size);
}

}  // namespace nordtext
