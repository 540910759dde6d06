#include "converters/liftnord/control_map_copy.h"

#include <algorithm>

#include "kernels/byte_maps.h"
#include "kernels/cpu.h"
#include "kernels/nordic_letters.h"

namespace nordtext {
namespace {

/// The highest control byte that the control map changes: the SSE2 form
/// looks for bytes up to it besides NORD8's letters.
constexpr unsigned char last_control = [] {
    unsigned char last = 0;
    for (const BytePair& pair : liftnord_control_pairs) last = std::max(last, pair.from);
    return last;
}();

constexpr bool control_test_covers = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (liftnord_control_map[c] != c && !nord8_may_change(c) && c > last_control) return false;
    }
    return true;
}();
static_assert(control_test_covers, "the vector test marks every byte the control map changes");
static_assert(last_control < 0x80, "the control bytes compare as signed and unsigned alike");

void copy_scalar(const unsigned char* in, std::size_t size, unsigned char* to) {
    for (std::size_t i = 0; i < size; ++i) to[i] = liftnord_control_map[in[i]];
}

#if defined(NORDTEXT_SSE2_FORMS)

/// Most text holds none of the bytes the map changes: sixteen bytes at a
/// time are tested and copied as they are when none is there, and otherwise
/// each changed byte is put in, sixteen places at a time, pair by pair.
void copy_sse2(const unsigned char* in, std::size_t size, unsigned char* to) {
    const __m128i last_control_byte = _mm_set1_epi8(static_cast<char>(last_control));
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
        __m128i letter = nord8_may_change_sse2(v);
        // Unsigned x <= y as min(x, y) == x.
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, last_control_byte), v);
        if (_mm_movemask_epi8(_mm_or_si128(letter, low)) != 0) {
            __m128i result = v;
            auto put = [&](const BytePair& pair) {
                __m128i at = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(pair.from)));
                result = _mm_or_si128(_mm_andnot_si128(at, result),
                                      _mm_and_si128(at, _mm_set1_epi8(static_cast<char>(pair.to))));
            };
            for (const BytePair& pair : nord8_pairs) put(pair);
            for (const BytePair& pair : liftnord_control_pairs) put(pair);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), result);
        }
    }
    copy_scalar(in + i, size - i, to + i);
}

#endif

}  // namespace

constinit const KernelForms<CopyThroughMap, 2> control_map_copy_forms{{
    {"scalar", copy_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(copy_sse2), Needs::sse2},
}};

void copy_through_control_map(const unsigned char* in, std::size_t size, unsigned char* to) {
    static CopyThroughMap* const fastest_form = fastest(control_map_copy_forms);
    fastest_form(in, size, to);
}

}  // namespace nordtext
