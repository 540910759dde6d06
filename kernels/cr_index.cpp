/*
 * Writes the CR index of a block, one 64-bit word per 64-byte group with a bit set for each CR,
 * through a scalar, an SSE2 or an AVX2 form that each also note zero bytes and CRs not followed by
 * an LF. index_carriage_returns() picks the fastest form once, lets it fill the words and notes,
 * then walks the finished words to measure the longest line. count_bits() sums the set bits of a
 * run of words, with its scalar and AVX2 forms sharing one body.
 */
#include "kernels/cr_index.h"

#include <algorithm>
#include <bit>

#include "kernels/cpu.h"
#include "kernels/line_end_bytes.h"

namespace nordtext {
namespace {

IndexNotes index_carriage_returns_scalar(const unsigned char* bytes, std::size_t words,
                                         std::uint64_t* index) {
    IndexNotes notes;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < cr_index_group; ++k) {
            const unsigned char c = bytes[w * cr_index_group + k];
            // The bool widens to a 64-bit value before the shift, so k up to 63 lands in the word;
            // a 32-bit shift could not reach bits 32 to 63.
            bits |= std::uint64_t{c == carriage_return} << k;
            notes.byte_zero = notes.byte_zero || c == 0;
            // For k = 63 this reads the first byte of the next group, or the byte after the last
            // group, which the caller must make readable.
            notes.lone_carriage_return =
                notes.lone_carriage_return ||
                (c == carriage_return && bytes[w * cr_index_group + k + 1] != line_feed);
        }
        index[w] = bits;
    }
    return notes;
}

#if defined(NORDTEXT_SSE2_FORMS)

// A group is four 16-byte compares, each giving 16 bits of the word; the
// bytes after the CRs are the group read one byte on.
IndexNotes index_carriage_returns_sse2(const unsigned char* bytes, std::size_t words,
                                       std::uint64_t* index) {
    const __m128i cr = _mm_set1_epi8(static_cast<char>(carriage_return));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(line_feed));
    __m128i zeros = _mm_setzero_si128();
    __m128i lone = _mm_setzero_si128();
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < cr_index_group; k += 16) {
            const unsigned char* at = bytes + w * cr_index_group + k;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            // Loading one byte on lines up each byte with its successor, so the LF test needs no
            // shuffle; for the last group this reaches the extra byte the caller provides.
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            const __m128i is_cr = _mm_cmpeq_epi8(v, cr);
            zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
            // A CR whose next byte is not an LF; the notes are ORed over all words and reduced
            // only once at the end, since only whether any lane was ever set matters.
            lone = _mm_or_si128(lone, _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), is_cr));
            // movemask gives 16 bits, placed at bits k to k + 15 of the word.
            bits |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(is_cr))} << k;
        }
        index[w] = bits;
    }
    // Brace order follows IndexNotes: lone_carriage_return first, then byte_zero.
    return {_mm_movemask_epi8(lone) != 0, _mm_movemask_epi8(zeros) != 0};
}

#endif

#if defined(NORDTEXT_AVX2_FORMS)

// A group is two 32-byte compares; the bytes after the CRs are the group
// read one byte on.
NORDTEXT_TARGET_AVX2 IndexNotes index_carriage_returns_avx2(const unsigned char* bytes,
                                                            std::size_t words,
                                                            std::uint64_t* index) {
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(carriage_return));
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(line_feed));
    __m256i zeros = _mm256_setzero_si256();
    __m256i lone = _mm256_setzero_si256();
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < cr_index_group; k += 32) {
            const unsigned char* at = bytes + w * cr_index_group + k;
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
            const __m256i is_cr = _mm256_cmpeq_epi8(v, cr);
            zeros = _mm256_or_si256(zeros, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
            lone = _mm256_or_si256(lone, _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), is_cr));
            // The cast to 32 bits comes first because movemask is negative when byte 31 is a CR;
            // widening the int directly would sign-extend and set bits 32 to 63 when k is 0.
            bits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(is_cr))} << k;
        }
        index[w] = bits;
    }
    // testz returns 1 when every bit is zero, so its negation means some lane was set.
    return {!_mm256_testz_si256(lone, lone), !_mm256_testz_si256(zeros, zeros)};
}

#endif

/// The number of set bits in the words: one body for both forms below,
/// which differ in the instructions they are compiled for.
[[gnu::always_inline]] inline std::size_t count_bits_in(const std::uint64_t* words,
                                                        std::size_t count) {
    std::size_t bits = 0;
    for (std::size_t w = 0; w < count; ++w)
        bits += static_cast<std::size_t>(std::popcount(words[w]));
    return bits;
}

std::size_t count_bits_scalar(const std::uint64_t* words, std::size_t count) {
    return count_bits_in(words, count);
}

#if defined(NORDTEXT_AVX2_FORMS)
// With the processor's own bit count, which the baseline build may not
// assume.
NORDTEXT_TARGET_AVX2 std::size_t count_bits_avx2(const std::uint64_t* words, std::size_t count) {
    return count_bits_in(words, count);
}
#endif

}  // namespace

constinit const KernelForms<IndexCarriageReturns, 3> index_carriage_returns_forms{{
    {"scalar", index_carriage_returns_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(index_carriage_returns_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(index_carriage_returns_avx2), Needs::avx2},
}};

IndexNotes index_carriage_returns(const unsigned char* bytes, std::size_t words,
                                  std::uint64_t* index) {
    // A function-local static is set once, on the first call, even with several threads; later
    // calls reuse the chosen form.
    static IndexCarriageReturns* const fastest_form = fastest(index_carriage_returns_forms);
    IndexNotes notes = fastest_form(bytes, words, index);
    std::size_t line_start = 0;  // the byte after the last CR seen
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t bits = index[w];
        // Groups without a CR leave line_start as it was, so a line can stretch across many
        // groups.
        if (bits == 0) continue;
        const std::size_t base = w * cr_index_group;
        notes.longest_line =
            std::max(notes.longest_line,
                     base + static_cast<std::size_t>(std::countr_zero(bits)) - line_start);
        // The highest set bit is 63 - countl_zero, so this is the byte after the group's last CR;
        // for a CR at bit 10, 64 - 53 = 11.
        line_start = base + cr_index_group - static_cast<std::size_t>(std::countl_zero(bits));
    }
    return notes;
}

constinit const KernelForms<CountBits, 2> count_bits_forms{{
    {"scalar", count_bits_scalar, Needs::nothing},
    {"AVX2", NORDTEXT_AVX2_FORM(count_bits_avx2), Needs::avx2},
}};

std::size_t count_bits(const std::uint64_t* words, std::size_t count) {
    static CountBits* const fastest_form = fastest(count_bits_forms);
    return fastest_form(words, count);
}

}  // namespace nordtext
