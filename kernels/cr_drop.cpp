#include "kernels/cr_drop.h"

#include <array>
#include <bit>
#include <cstdint>

#include "kernels/cpu.h"

namespace nordtext {
namespace {

std::size_t drop_carriage_returns_scalar(const unsigned char* in, std::size_t size,
                                         unsigned char* out) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = in[i];
        out[kept] = c;
        kept += c != 13;
    }
    return kept;
}

#if defined(NORDTEXT_SSE2_FORMS)

/// Copies `size` bytes in 16-byte pieces; may read and write up to 15
/// bytes more than asked.
inline void copy_in_pieces(unsigned char* to, const unsigned char* from, std::size_t size) {
    for (std::size_t k = 0; k < size; k += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
    }
}

std::size_t drop_carriage_returns_sse2(const unsigned char* in, std::size_t size,
                                       unsigned char* out) {
    std::size_t kept = 0;
    std::size_t i = 0;
    // 64 bytes at a time: a bit mask of the CRs, then the stretches between
    // them are copied in 16-byte pieces. Pieces read up to 15 bytes past a
    // stretch, hence the loop's bound, and write up to 15 bytes past what is
    // kept, which later pieces overwrite; drop_slack covers the last ones.
    const __m128i cr = _mm_set1_epi8(13);
    for (; i + 64 + 16 <= size; i += 64) {
        auto at = [&](std::size_t k) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k));
            return std::uint64_t{
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))};
        };
        std::uint64_t mask = at(0) | at(16) << 16 | at(32) << 32 | at(48) << 48;
        std::size_t start = 0;
        while (mask != 0) {
            auto k = static_cast<std::size_t>(std::countr_zero(mask));
            mask &= mask - 1;
            copy_in_pieces(out + kept, in + i + start, k - start);
            kept += k - start;
            start = k + 1;
        }
        copy_in_pieces(out + kept, in + i + start, 64 - start);
        kept += 64 - start;
    }
    return kept + drop_carriage_returns_scalar(in + i, size - i, out + kept);
}

#endif

#if defined(NORDTEXT_AVX2_FORMS)

/// For each pattern of CRs among 8 bytes (bit k: byte k is a CR), the
/// positions of the other bytes in order, then 0x80 (which makes a shuffle
/// give 0).
constexpr std::array<std::array<std::uint8_t, 8>, 256> make_keep_table() {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned crs = 0; crs < 256; ++crs) {
        std::size_t n = 0;
        for (std::uint8_t k = 0; k < 8; ++k) {
            if ((crs & (1u << k)) == 0) table[crs][n++] = k;
        }
        while (n < 8) table[crs][n++] = 0x80;
    }
    return table;
}

constexpr auto keep_table = make_keep_table();

// A 32-byte stretch holds at most one CR in most text (lines are longer
// than that): it is stored whole, and the bytes after its CR, if any, are
// stored again one place further left. A stretch without a CR takes the
// same path with the CR "found" at position 32, so neither case branches on
// the text. The rare stretch with more CRs has each quarter closed up with
// one shuffle, whose pattern comes from the table.
NORDTEXT_TARGET_AVX2 std::size_t drop_carriage_returns_avx2(const unsigned char* in,
                                                            std::size_t size, unsigned char* out) {
    const __m256i cr = _mm256_set1_epi8(13);
    const __m128i second_half = _mm_set1_epi8(8);
    auto keep = [](unsigned crs) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(keep_table[crs & 0xFF].data()));
    };
    std::size_t kept = 0;
    std::size_t i = 0;
    // The second load reads 32 bytes from as far as 33 bytes into the
    // stretch, so 65 bytes must be there.
    for (; i + 65 <= size; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        auto crs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)));
        if ((crs & (crs - 1)) == 0) {
            std::size_t at = _tzcnt_u32(crs);  // 32 when there is no CR
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kept), v);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out + kept + at),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + at + 1)));
            kept += 32 - (crs != 0);
            continue;
        }
        __m128i first = _mm256_castsi256_si128(v);
        __m128i second = _mm256_extracti128_si256(v, 1);
        // Where each closed-up quarter starts: 8 bytes per quarter, less the
        // CRs before it.
        std::size_t at1 = kept + 8 - static_cast<std::size_t>(_mm_popcnt_u32(crs & 0xFF));
        std::size_t at2 = kept + 16 - static_cast<std::size_t>(_mm_popcnt_u32(crs & 0xFFFF));
        std::size_t at3 = kept + 24 - static_cast<std::size_t>(_mm_popcnt_u32(crs & 0xFFFFFF));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + kept),
                         _mm_shuffle_epi8(first, keep(crs)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at1),
                         _mm_shuffle_epi8(first, _mm_add_epi8(keep(crs >> 8), second_half)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at2),
                         _mm_shuffle_epi8(second, keep(crs >> 16)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at3),
                         _mm_shuffle_epi8(second, _mm_add_epi8(keep(crs >> 24), second_half)));
        kept += 32 - static_cast<std::size_t>(_mm_popcnt_u32(crs));
    }
    return kept + drop_carriage_returns_scalar(in + i, size - i, out + kept);
}

#endif

}  // namespace

constinit const KernelForms<DropCarriageReturns, 3> drop_carriage_returns_forms{{
    {"scalar", drop_carriage_returns_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(drop_carriage_returns_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(drop_carriage_returns_avx2), Needs::avx2},
}};

std::size_t drop_carriage_returns(const unsigned char* in, std::size_t size, unsigned char* out) {
    static DropCarriageReturns* const fastest_form = fastest(drop_carriage_returns_forms);
    return fastest_form(in, size, out);
}

}  // namespace nordtext
