/*
 * Finds a needle in a haystack: a one-byte needle goes to memchr, and a longer one is screened
 * sixteen start positions at a time with SSE2 when the build has it. Whatever the vector loop
 * leaves is searched by string_view::find from where the loop stopped.
 */
#include "support/text_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nordtext {

std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from) {
    constexpr auto npos = std::string_view::npos;
    const std::size_t n = needle.size();
    // Rejecting a start past the end or a tail shorter than the needle first keeps haystack.size()
    // - from from wrapping.
    if (n == 0 || from > haystack.size() || haystack.size() - from < n) return npos;
    const char* h = haystack.data();
    if (n == 1) {
        const void* at = std::memchr(h + from, needle[0], haystack.size() - from);
        return at == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(at) - h);
    }
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen candidate positions at a time: those where both the needle's
    // first and its last byte match; only they are compared in full.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    // Runs while the load at i + n - 1 still has sixteen bytes; with a haystack of 40 and a needle
    // of 5, i = 0 and 16 qualify (16 + 4 + 16 = 36), 32 does not (52).
    for (; i + n - 1 + 16 <= haystack.size(); i += 16) {
        __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + n - 1));
        __m128i both =
            _mm_and_si128(_mm_cmpeq_epi8(at_first, first), _mm_cmpeq_epi8(at_last, last));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both));
        while (mask != 0) {
            std::size_t k = static_cast<std::size_t>(std::countr_zero(mask));
            // First and last bytes already match, so only the n - 2 bytes between are compared;
            // the lowest bit goes first, so the leftmost match wins.
            if (std::memcmp(h + i + k + 1, needle.data() + 1, n - 2) == 0) return i + k;
            mask &= mask - 1;
        }
    }
#endif
    // Starts at the first position the vector loop did not cover, or at from without SSE2.
    return haystack.find(needle, i);
}

}  // namespace nordtext
