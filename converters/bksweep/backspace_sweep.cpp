#include "converters/bksweep/backspace_sweep.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernels/compaction.h"
#include "kernels/cpu.h"

namespace nordtext {
namespace {

constexpr unsigned char backspace = 8;

/// The replay from byte `from` on, with `kept` bytes of the result in front
/// of it: a byte is written at the next place, a backspace takes back the
/// place before, if there is one.
std::size_t sweep_from(unsigned char* bytes, std::size_t from, std::size_t size, std::size_t kept) {
    for (std::size_t i = from; i < size; ++i) {
        const unsigned char c = bytes[i];
        if (c != backspace) {
            bytes[kept++] = c;
        } else if (kept > 0) {
            --kept;
        }
    }
    return kept;
}

/// Where the first backspace stands, or `size`: the bytes in front of it
/// stay where they are.
std::size_t first_backspace(const unsigned char* bytes, std::size_t size) {
    if (size == 0) return 0;
    const void* found = std::memchr(bytes, backspace, size);
    return found == nullptr
               ? size
               : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
}

std::size_t sweep_backspaces_scalar(unsigned char* bytes, std::size_t size) {
    const std::size_t first = first_backspace(bytes, size);
    return sweep_from(bytes, first, size, first);
}

#if defined(NORDTEXT_AVX2_FORMS)

/// Sixteen bytes a step. Counting +1 for a byte and -1 for a backspace from
/// the step's start, a byte stays when the count after it never falls below
/// its own, and the lowest count, when below 0, is how many bytes in front
/// of the step the backspaces take back. The bytes that stay move down
/// through byte shuffles, over bytes already read; the last bytes, short of
/// a step, go one by one.
NORDTEXT_TARGET_AVX2 std::size_t sweep_backspaces_avx2(unsigned char* bytes, std::size_t size) {
    const std::size_t first = first_backspace(bytes, size);
    const __m128i backspaces = _mm_set1_epi8(static_cast<char>(backspace));
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i highest = _mm_set1_epi8(127);
    std::size_t kept = first;
    std::size_t i = first;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i is_backspace = _mm_cmpeq_epi8(v, backspaces);
        if (_mm_testz_si128(is_backspace, is_backspace)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + kept), v);
            kept += 16;
            continue;
        }
        __m128i count = _mm_or_si128(is_backspace, ones);  // -1 or +1
        count = _mm_add_epi8(count, _mm_slli_si128(count, 1));
        count = _mm_add_epi8(count, _mm_slli_si128(count, 2));
        count = _mm_add_epi8(count, _mm_slli_si128(count, 4));
        count = _mm_add_epi8(count, _mm_slli_si128(count, 8));
        // The lowest count from each place to the step's end.
        __m128i lowest = count;
        lowest = _mm_min_epi8(lowest, _mm_alignr_epi8(highest, lowest, 1));
        lowest = _mm_min_epi8(lowest, _mm_alignr_epi8(highest, lowest, 2));
        lowest = _mm_min_epi8(lowest, _mm_alignr_epi8(highest, lowest, 4));
        lowest = _mm_min_epi8(lowest, _mm_alignr_epi8(highest, lowest, 8));
        const __m128i lowest_after = _mm_alignr_epi8(highest, lowest, 1);
        const __m128i goes = _mm_or_si128(is_backspace, _mm_cmpgt_epi8(count, lowest_after));
        const auto stays = static_cast<std::uint32_t>(~_mm_movemask_epi8(goes) & 0xFFFF);
        const int taken_back = -static_cast<signed char>(_mm_cvtsi128_si32(lowest) & 0xFF);
        if (taken_back > 0) kept -= std::min(kept, static_cast<std::size_t>(taken_back));
        alignas(16) unsigned char step[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(step), v);
        kept += move_kept<2>(step, stays, bytes + kept);
    }
    return sweep_from(bytes, i, size, kept);
}

#endif

}  // namespace

constinit const KernelForms<SweepBackspaces, 2> sweep_backspaces_forms{{
    {"scalar", sweep_backspaces_scalar, Needs::nothing},
    {"AVX2", NORDTEXT_AVX2_FORM(sweep_backspaces_avx2), Needs::avx2},
}};

}  // namespace nordtext
