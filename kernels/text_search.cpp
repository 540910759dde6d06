#include "kernels/text_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "kernels/cpu.h"

namespace nordtext {
namespace {

/// True when the bytes between the first and the last of `needle` match
/// those at `at`. Search texts are mostly short words, for which a plain
/// loop beats a library call.
inline bool middle_matches(const char* at, std::string_view needle) {
    const std::size_t n = needle.size();
    if (n > 16) return std::memcmp(at + 1, needle.data() + 1, n - 2) == 0;
    for (std::size_t j = 1; j + 1 < n; ++j) {
        if (at[j] != needle[j]) return false;
    }
    return true;
}

/// find_all() of a one-byte needle, which the library finds fastest.
std::size_t find_all_bytes(std::string_view haystack, char needle, std::size_t* positions,
                           std::size_t max) {
    const char* h = haystack.data();
    const std::size_t size = haystack.size();
    std::size_t found = 0;
    std::size_t i = 0;
    while (i < size && found < max) {
        const void* at = std::memchr(h + i, needle, size - i);
        if (at == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(at) - h);
        positions[found++] = i++;
    }
    return found;
}

/// find_all() from position `i` on, with `found` occurrences stored
/// already.
std::size_t find_all_from(std::string_view haystack, std::string_view needle, std::size_t i,
                          std::size_t* positions, std::size_t found, std::size_t max) {
    const std::size_t n = needle.size();
    const char* h = haystack.data();
    for (; i + n <= haystack.size(); ++i) {
        if (h[i] == needle[0] && h[i + n - 1] == needle[n - 1] && middle_matches(h + i, needle)) {
            positions[found++] = i;
            if (found == max) return found;
            i += n - 1;
        }
    }
    return found;
}

std::size_t find_all_scalar(std::string_view haystack, std::string_view needle,
                            std::size_t* positions, std::size_t max) {
    if (needle.empty() || haystack.size() < needle.size() || max == 0) return 0;
    if (needle.size() == 1) return find_all_bytes(haystack, needle[0], positions, max);
    return find_all_from(haystack, needle, 0, positions, 0, max);
}

#if defined(NORDTEXT_SSE2_FORMS)

std::size_t find_all_sse2(std::string_view haystack, std::string_view needle,
                          std::size_t* positions, std::size_t max) {
    const std::size_t n = needle.size();
    const std::size_t size = haystack.size();
    if (n == 0 || size < n || max == 0) return 0;
    if (n == 1) return find_all_bytes(haystack, needle[0], positions, max);
    const char* h = haystack.data();
    std::size_t found = 0;
    std::size_t i = 0;
    // An occurrence may start no earlier than the end of the one before.
    std::size_t free_from = 0;
    // Sixteen candidate positions at a time: those where both the needle's
    // first and its last byte match; only they are compared in full.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    auto candidates = [&](const char* at) {
        __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n - 1));
        __m128i both =
            _mm_and_si128(_mm_cmpeq_epi8(at_first, first), _mm_cmpeq_epi8(at_last, last));
        return static_cast<unsigned>(_mm_movemask_epi8(both));
    };
    // Takes the candidates of the stretch at i that are real occurrences;
    // false once `max` are found.
    auto take = [&](unsigned mask, const char* base) {
        while (mask != 0) {
            std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
            mask &= mask - 1;
            if (at < free_from || !middle_matches(base + (at - i), needle)) continue;
            positions[found++] = at;
            if (found == max) return false;
            free_from = at + n;
        }
        return true;
    };
    for (; i + n - 1 + 16 <= size; i += 16) {
        if (!take(candidates(h + i), h + i)) return found;
    }
    // The last, shorter stretch goes through a padded copy, so that the
    // loads stay inside memory that is ours; only real start positions count.
    constexpr std::size_t pad_room = 64;
    if (i + n <= size && size - i + 16 <= pad_room) {
        char tail[pad_room] = {};
        std::memcpy(tail, h + i, size - i);
        unsigned starts = (1u << (size - i - n + 1)) - 1;
        take(candidates(tail) & starts, tail);
        return found;
    }
    return find_all_from(haystack, needle, std::max(i, free_from), positions, found, max);
}

#endif

#if defined(NORDTEXT_AVX2_FORMS)

/// The places among the 32 from `at` where the needle's first, second and
/// last bytes stand, one bit a place (32 + n - 1 bytes are read). For a
/// needle of three bytes or fewer, these are its occurrences.
NORDTEXT_TARGET_AVX2 inline std::uint32_t candidates_avx2(const char* at, std::size_t n,
                                                          __m256i first, __m256i second,
                                                          __m256i last) {
    const __m256i at_first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i at_second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    const __m256i at_last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + n - 1));
    const __m256i both =
        _mm256_and_si256(_mm256_cmpeq_epi8(at_first, first), _mm256_cmpeq_epi8(at_last, last));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(both, _mm256_cmpeq_epi8(at_second, second))));
}

/// The SSE2 form where it is built, else the scalar one: for what the AVX2
/// form leaves.
std::size_t find_all_narrower(std::string_view haystack, std::string_view needle,
                              std::size_t* positions, std::size_t max) {
#if defined(NORDTEXT_SSE2_FORMS)
    return find_all_sse2(haystack, needle, positions, max);
#else
    return find_all_scalar(haystack, needle, positions, max);
#endif
}

/// The steps of the AVX2 form over the text, as far as whole steps go:
/// returns the occurrences found, and leaves in `i` where the steps stopped
/// and in `free_from` where the next occurrence may start. For `whole`
/// (needles of up to three bytes) no candidate needs a further compare: the
/// loop then calls nothing and keeps its constants in registers.
template <bool whole>
NORDTEXT_TARGET_AVX2 inline std::size_t find_all_steps_avx2(std::string_view haystack,
                                                            std::string_view needle,
                                                            std::size_t* positions, std::size_t max,
                                                            std::size_t& i,
                                                            std::size_t& free_from) {
    const std::size_t n = needle.size();
    const std::size_t size = haystack.size();
    const char* h = haystack.data();
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i second = _mm256_set1_epi8(needle[1]);
    const __m256i last = _mm256_set1_epi8(needle[n - 1]);
    std::size_t found = 0;
    std::size_t at_least = free_from;
    std::size_t step = i;
    for (; step + n - 1 + 32 <= size; step += 32) {
        for (std::uint32_t mask = candidates_avx2(h + step, n, first, second, last); mask != 0;
             mask &= mask - 1) {
            const std::size_t at = step + static_cast<std::size_t>(std::countr_zero(mask));
            if (at < at_least || (!whole && !middle_matches(h + at, needle))) continue;
            positions[found++] = at;
            at_least = at + n;
            if (found == max) break;
        }
        if (found == max) break;
    }
    i = step;
    free_from = at_least;
    return found;
}

/// As the SSE2 form, 32 candidate places at a time, and only those where the
/// second byte matches too; one-byte needles, texts too short for a step
/// and the rest of the text go to the narrower form.
NORDTEXT_TARGET_AVX2 std::size_t find_all_avx2(std::string_view haystack, std::string_view needle,
                                               std::size_t* positions, std::size_t max) {
    const std::size_t n = needle.size();
    const std::size_t size = haystack.size();
    if (n < 2 || size < n - 1 + 32 || max == 0) {
        return find_all_narrower(haystack, needle, positions, max);
    }
    // An occurrence may start no earlier than the end of the one before.
    std::size_t free_from = 0;
    std::size_t i = 0;
    const std::size_t found =
        n <= 3 ? find_all_steps_avx2<true>(haystack, needle, positions, max, i, free_from)
               : find_all_steps_avx2<false>(haystack, needle, positions, max, i, free_from);
    if (found == max) return found;
    // The rest: occurrences that start from here, none before free_from.
    const std::size_t from = std::max(i, free_from);
    if (from >= size) return found;
    const std::size_t more =
        find_all_narrower(haystack.substr(from), needle, positions + found, max - found);
    for (std::size_t k = found; k < found + more; ++k) positions[k] += from;
    return found + more;
}

#endif

}  // namespace

constinit const KernelForms<FindAll, 3> find_all_forms{{
    {"scalar", find_all_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(find_all_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(find_all_avx2), Needs::avx2},
}};

std::size_t find_all(std::string_view haystack, std::string_view needle, std::size_t* positions,
                     std::size_t max) {
    static FindAll* const fastest_form = fastest(find_all_forms);
    return fastest_form(haystack, needle, positions, max);
}

}  // namespace nordtext
