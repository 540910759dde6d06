#include "kernels/byte_maps.h"

#include <array>
#include <bit>
#include <cstdint>

#include "kernels/cpu.h"

namespace nordtext {
namespace {

// The vector forms look at each byte through the tests and tables below,
// all derived from the maps and proven to stand for them exactly.

constexpr bool nord8_test_is_exact = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (nord8_may_change(c) != (nord8_map[c] != c)) return false;
    }
    return true;
}();
static_assert(nord8_test_is_exact, "the vector test picks out exactly the bytes NORD8 changes");

constexpr bool nord7_test_covers = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (nord7_map[c] != c && !nord7_may_change(c)) return false;
    }
    return true;
}();
static_assert(nord7_test_covers, "the vector test marks every byte NORD7 changes");

/// Where the AVX2 form of NORD8 looks up the image of a byte that it
/// changes: its place among { | } (0..2), or 3 more for [ \ ], which lack
/// the case bit.
constexpr unsigned nord8_image_index(unsigned char c) {
    return static_cast<unsigned char>((c | nord8_case_bit) - nord8_first) +
           ((c & nord8_case_bit) != 0 ? 0u : nord8_span);
}

/// NORD8's images by nord8_image_index(), for one 16-entry table lookup.
constexpr std::array<unsigned char, 16> nord8_images = [] {
    std::array<unsigned char, 16> images{};
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (nord8_may_change(c)) images[nord8_image_index(c)] = nord8_map[c];
    }
    return images;
}();

constexpr bool nord8_images_are_exact = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (nord8_may_change(c) && nord8_images[nord8_image_index(c)] != nord8_map[c]) {
            return false;
        }
    }
    return true;
}();
static_assert(nord8_images_are_exact, "no two bytes NORD8 changes share an image entry");

/// NORD7's images by the low half of the byte, for the bytes whose high
/// half is `high`; 0 where the byte stays.
constexpr std::array<unsigned char, 16> nord7_images(unsigned high) {
    std::array<unsigned char, 16> images{};
    for (unsigned low = 0; low < 16; ++low) {
        const auto c = static_cast<unsigned char>(high << 4 | low);
        if (nord7_map[c] != c) images[low] = nord7_map[c];
    }
    return images;
}
constexpr std::array<unsigned char, 16> nord7_images_8x = nord7_images(0x8);
constexpr std::array<unsigned char, 16> nord7_images_9x = nord7_images(0x9);

constexpr bool nord7_images_are_exact = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const bool changed = nord7_map[c] != c;
        // Only bytes 0x80..0x9F change, none of them into byte 0 (which
        // marks a byte that stays).
        if (changed && (c < 0x80 || c > 0x9F || nord7_map[c] == 0)) return false;
        if (c >= 0x80 && c <= 0x9F) {
            const auto& images = c < 0x90 ? nord7_images_8x : nord7_images_9x;
            if (images[c & 15] != (changed ? nord7_map[c] : 0)) return false;
        }
    }
    return true;
}();
static_assert(nord7_images_are_exact, "NORD7's images stand for its map");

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
    std::size_t i = translate_groups(bytes, size, nord8_map, [](__m128i v) {
        return static_cast<std::uint16_t>(_mm_movemask_epi8(nord8_may_change_sse2(v)));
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

/// NORD8's map on the 32 bytes at `at`.
NORDTEXT_TARGET_AVX2 inline void translate_nord8_step_avx2(unsigned char* at) {
    const __m256i images = in_both_lanes(nord8_images);
    const __m256i case_bit = _mm256_set1_epi8(static_cast<char>(nord8_case_bit));
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i offset = _mm256_sub_epi8(_mm256_or_si256(v, case_bit),
                                           _mm256_set1_epi8(static_cast<char>(nord8_first)));
    const __m256i hit =
        _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(nord8_span - 1)), offset);
    // nord8_image_index()
    const __m256i capital =
        _mm256_cmpeq_epi8(_mm256_and_si256(v, case_bit), _mm256_setzero_si256());
    const __m256i index =
        _mm256_add_epi8(offset, _mm256_and_si256(capital, _mm256_set1_epi8(nord8_span)));
    const __m256i image =
        _mm256_shuffle_epi8(images, _mm256_and_si256(index, _mm256_set1_epi8(0x0F)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(v, image, hit));
}

NORDTEXT_TARGET_AVX2 void translate_nord8_avx2(unsigned char* bytes, std::size_t size) {
    if (size < 32) return translate_nord8_scalar(bytes, size);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) translate_nord8_step_avx2(bytes + i);
    // The rest in one more step over the last 32 bytes: a letter put in is
    // no bracket, so the bytes done twice stay as they are.
    if (i < size) translate_nord8_step_avx2(bytes + size - 32);
}

NORDTEXT_TARGET_AVX2 void translate_nord7_avx2(unsigned char* bytes, std::size_t size) {
    const __m256i images_8x = in_both_lanes(nord7_images_8x);
    const __m256i images_9x = in_both_lanes(nord7_images_9x);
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
