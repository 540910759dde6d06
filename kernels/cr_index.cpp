#include "kernels/cr_index.h"

#include <bit>

#include "support/cpu.h"
#include "support/streams.h"

namespace nordtext {
namespace {

void index_carriage_returns_scalar(const unsigned char* bytes, std::size_t words,
                                   std::uint64_t* index) {
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < cr_index_group; ++k) {
            bits |= std::uint64_t{bytes[w * cr_index_group + k] == carriage_return} << k;
        }
        index[w] = bits;
    }
}

#if defined(NORDTEXT_SSE2_FORMS)

// A group is four 16-byte compares, each giving 16 bits of the word.
void index_carriage_returns_sse2(const unsigned char* bytes, std::size_t words,
                                 std::uint64_t* index) {
    const __m128i cr = _mm_set1_epi8(static_cast<char>(carriage_return));
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < cr_index_group; k += 16) {
            __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + w * cr_index_group + k));
            auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
            bits |= std::uint64_t{mask} << k;
        }
        index[w] = bits;
    }
}

#endif

#if defined(NORDTEXT_AVX2_FORMS)

/// One bit for each of the 32 bytes that is a CR.
NORDTEXT_TARGET_AVX2 inline std::uint64_t carriage_return_bits(const unsigned char* bytes) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(carriage_return));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)));
}

// A group is two 32-byte compares.
NORDTEXT_TARGET_AVX2 void index_carriage_returns_avx2(const unsigned char* bytes, std::size_t words,
                                                      std::uint64_t* index) {
    for (std::size_t w = 0; w < words; ++w) {
        const unsigned char* group = bytes + w * cr_index_group;
        index[w] = carriage_return_bits(group) | carriage_return_bits(group + 32) << 32;
    }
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

void index_carriage_returns(const unsigned char* bytes, std::size_t words, std::uint64_t* index) {
    static IndexCarriageReturns* const fastest_form = fastest(index_carriage_returns_forms);
    fastest_form(bytes, words, index);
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
