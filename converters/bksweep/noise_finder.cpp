#include "converters/bksweep/noise_finder.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kernels/compaction.h"
#include "kernels/cpu.h"

namespace nordtext {

namespace {

/// True when a noise string starts at `at`.
bool starts_noise_string(const unsigned char* bytes, std::size_t at, std::size_t size) {
    if (at + 1 >= size) return false;
    for (std::string_view noise : noise_strings) {
        if (bytes[at] == static_cast<unsigned char>(noise[0]) &&
            bytes[at + 1] == static_cast<unsigned char>(noise[1])) {
            return true;
        }
    }
    return false;
}

/// find_noise_string() from place `from` on.
std::size_t find_noise_string_from(const unsigned char* bytes, std::size_t from, std::size_t size) {
    for (std::size_t i = from; i + 1 < size; ++i) {
        if (starts_noise_string(bytes, i, size)) return i;
    }
    return size;
}

/// The bytes the character pass keeps in a stretch of rows: the clean ones
/// and the CRs of the line ends.
constexpr bool kept_in_rows(unsigned char b) {
    return in_clean_set(b) || b == '\r';
}

/// The character pass, of a row or of `rows`, from byte `from` on, with
/// `kept` bytes kept before it; returns how many are kept in all.
template <bool rows>
std::size_t keep_from(unsigned char* bytes, std::size_t from, std::size_t size, std::size_t kept) {
    for (std::size_t i = from; i < size; ++i) {
        if (rows ? kept_in_rows(bytes[i]) : in_clean_set(bytes[i])) bytes[kept++] = bytes[i];
    }
    return kept;
}

std::size_t keep_clean_scalar(unsigned char* bytes, std::size_t size) {
    return keep_from<false>(bytes, 0, size, 0);
}

std::size_t keep_clean_rows_scalar(unsigned char* bytes, std::size_t size) {
    return keep_from<true>(bytes, 0, size, 0);
}

std::size_t find_noise_string_scalar(const unsigned char* bytes, std::size_t size) {
    return find_noise_string_from(bytes, 0, size);
}

#if defined(NORDTEXT_SSE2_FORMS)

/// Sixteen bytes at a time: those all blank to "}" (in rows, or CR or LF)
/// move down whole, over bytes already read; the others go byte by byte.
template <bool rows>
std::size_t keep_sse2(unsigned char* bytes, std::size_t size) {
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // Signed compares: bytes from 128 up count as negative, so "below
        // 32" takes them in.
        __m128i outside = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(125)),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(32)));
        if constexpr (rows) {
            outside = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                       outside);
        }
        if (_mm_movemask_epi8(outside) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + kept), v);
            kept += 16;
            continue;
        }
        alignas(16) unsigned char step[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(step), v);
        for (unsigned char c : step) {
            if (rows ? kept_in_rows(c) : in_clean_set(c)) bytes[kept++] = c;
        }
    }
    return keep_from<rows>(bytes, i, size, kept);
}

std::size_t keep_clean_sse2(unsigned char* bytes, std::size_t size) {
    return keep_sse2<false>(bytes, size);
}

std::size_t keep_clean_rows_sse2(unsigned char* bytes, std::size_t size) {
    return keep_sse2<true>(bytes, size);
}

/// Sixteen places at a time, each byte and the next compared with the
/// halves of every noise string.
std::size_t find_noise_string_sse2(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 17 <= size; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        __m128i found = _mm_setzero_si128();
        for (std::string_view noise : noise_strings) {
            const __m128i a = _mm_cmpeq_epi8(first, _mm_set1_epi8(noise[0]));
            const __m128i b = _mm_cmpeq_epi8(second, _mm_set1_epi8(noise[1]));
            found = _mm_or_si128(found, _mm_and_si128(a, b));
        }
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    return find_noise_string_from(bytes, i, size);
}

#endif

#if defined(NORDTEXT_AVX2_FORMS)

/// A set of bytes as two tables of sixteen, one by the low and one by the
/// high half of the byte: a byte is in the set when the entries for its two
/// halves share a bit. Built for any set whose high halves fall into at
/// most eight groups of the same low halves.
struct NibbleSet {
    std::array<unsigned char, 16> by_low{};
    std::array<unsigned char, 16> by_high{};

    constexpr bool holds(unsigned char b) const { return (by_low[b & 15] & by_high[b >> 4]) != 0; }
};

template <class InSet>
constexpr NibbleSet nibble_set(InSet in_set) {
    NibbleSet set;
    std::array<unsigned, 8> group_lows{};  // the low halves of each group
    int groups = 0;
    for (unsigned high = 0; high < 16; ++high) {
        unsigned lows = 0;
        for (unsigned low = 0; low < 16; ++low) {
            if (in_set(static_cast<unsigned char>(high << 4 | low))) lows |= 1u << low;
        }
        if (lows == 0) continue;
        int group = 0;
        while (group < groups && group_lows[static_cast<std::size_t>(group)] != lows) ++group;
        if (group == groups) {
            if (groups == 8) throw "more than eight groups";  // not a constant expression
            group_lows[static_cast<std::size_t>(groups++)] = lows;
        }
        set.by_high[high] = static_cast<unsigned char>(1u << group);
    }
    for (unsigned low = 0; low < 16; ++low) {
        for (int group = 0; group < groups; ++group) {
            if (group_lows[static_cast<std::size_t>(group)] >> low & 1) {
                set.by_low[low] |= static_cast<unsigned char>(1u << group);
            }
        }
    }
    return set;
}

/// Which noise strings have `b` as their byte `place` (bit k for entry k),
/// as two tables of sixteen: the entries for the two halves of a byte share
/// bit k exactly when the byte is that byte of entry k.
constexpr NibbleSet noise_bytes(std::size_t place) {
    NibbleSet set;
    for (std::size_t k = 0; k < noise_strings.size(); ++k) {
        const auto b = static_cast<unsigned char>(noise_strings[k][place]);
        set.by_low[b & 15] |= static_cast<unsigned char>(1u << k);
        set.by_high[b >> 4] |= static_cast<unsigned char>(1u << k);
    }
    return set;
}

constexpr NibbleSet clean_set = nibble_set(in_clean_set);
constexpr NibbleSet clean_rows_set = nibble_set(kept_in_rows);
constexpr NibbleSet noise_first = noise_bytes(0);
constexpr NibbleSet noise_second = noise_bytes(1);

constexpr bool sets_are_exact = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (clean_set.holds(c) != in_clean_set(c)) return false;
        if (clean_rows_set.holds(c) != kept_in_rows(c)) return false;
    }
    return true;
}();
static_assert(sets_are_exact);
static_assert(noise_strings.size() <= 8);

/// A NibbleSet in vector registers, each table in both lanes.
struct NibbleTables {
    __m256i by_low;
    __m256i by_high;
};

NORDTEXT_TARGET_AVX2 inline NibbleTables tables_of(const NibbleSet& set) {
    return {in_both_lanes(set.by_low), in_both_lanes(set.by_high)};
}

/// Thirty-two bytes split into their low and high halves.
struct Halves {
    __m256i low;
    __m256i high;
};

NORDTEXT_TARGET_AVX2 inline Halves halves_of(__m256i v) {
    const __m256i half = _mm256_set1_epi8(0x0F);
    return {_mm256_and_si256(v, half), _mm256_and_si256(_mm256_srli_epi16(v, 4), half)};
}

/// Per byte: nonzero exactly when the byte is in the set.
NORDTEXT_TARGET_AVX2 inline __m256i look_up(const NibbleTables& tables, const Halves& bytes) {
    return _mm256_and_si256(_mm256_shuffle_epi8(tables.by_low, bytes.low),
                            _mm256_shuffle_epi8(tables.by_high, bytes.high));
}

/// One bit per byte: set where the byte is 0.
NORDTEXT_TARGET_AVX2 inline std::uint32_t zero_bytes(__m256i v) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

/// Thirty-two bytes at a time: those all kept move down whole, the others
/// through a shuffle for each eight; each step is written at or below
/// where it was read, over bytes already read. The last bytes, short of a
/// step, go through a copy, so that nothing is written past them.
template <bool rows>
NORDTEXT_TARGET_AVX2 std::size_t keep_avx2(unsigned char* bytes, std::size_t size) {
    const NibbleTables kept_set = tables_of(rows ? clean_rows_set : clean_set);
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + kept), v);
        const std::uint32_t dropped = zero_bytes(look_up(kept_set, halves_of(v)));
        if (dropped == 0) {
            kept += 32;
            continue;
        }
        alignas(32) unsigned char step[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(step), v);
        kept += move_kept<4>(step, ~dropped, bytes + kept);
    }
    if (i < size) {
        alignas(32) unsigned char step[32] = {};
        std::memcpy(step, bytes + i, size - i);
        const std::uint32_t real = (std::uint32_t{1} << (size - i)) - 1;
        const std::uint32_t keep =
            ~zero_bytes(
                look_up(kept_set, halves_of(_mm256_load_si256(reinterpret_cast<__m256i*>(step))))) &
            real;
        if (keep == real) {
            std::memcpy(bytes + kept, step, size - i);
            return kept + (size - i);
        }
        alignas(32) unsigned char moved[32];
        const std::size_t count = move_kept<4>(step, keep, moved);
        std::memcpy(bytes + kept, moved, count);
        kept += count;
    }
    return kept;
}

NORDTEXT_TARGET_AVX2 std::size_t keep_clean_avx2(unsigned char* bytes, std::size_t size) {
    return keep_avx2<false>(bytes, size);
}

NORDTEXT_TARGET_AVX2 std::size_t keep_clean_rows_avx2(unsigned char* bytes, std::size_t size) {
    return keep_avx2<true>(bytes, size);
}

/// Where a noise string starts among the 32 places from `at` (33 bytes are
/// read), one bit a place.
NORDTEXT_TARGET_AVX2 inline std::uint32_t noise_string_places(const unsigned char* at,
                                                              const NibbleTables& first,
                                                              const NibbleTables& second) {
    const Halves v = halves_of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
    const Halves next = halves_of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)));
    return ~zero_bytes(_mm256_and_si256(look_up(first, v), look_up(second, next)));
}

/// Thirty-two places at a time, each byte and the next looked up among the
/// halves of the noise strings; the last places, short of a step, in the
/// step that ends with them, whose places in front were found clear.
NORDTEXT_TARGET_AVX2 std::size_t find_noise_string_avx2(const unsigned char* bytes,
                                                        std::size_t size) {
    const NibbleTables first = tables_of(noise_first);
    const NibbleTables second = tables_of(noise_second);
    if (size < 33) {
        // One step over a copy with room after it; only real places count.
        if (size < 2) return size;
        alignas(32) unsigned char padded[64] = {};
        std::memcpy(padded, bytes, size);
        const std::uint32_t starts = (std::uint32_t{1} << (size - 1)) - 1;
        const std::uint32_t found = noise_string_places(padded, first, second) & starts;
        return found == 0 ? size : static_cast<std::size_t>(std::countr_zero(found));
    }
    std::size_t i = 0;
    for (; i + 33 <= size; i += 32) {
        if (const std::uint32_t found = noise_string_places(bytes + i, first, second); found != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    // Noise strings may still start at the places from i to size - 2.
    if (i + 1 < size) {
        const std::size_t at = size - 33;
        if (const std::uint32_t found = noise_string_places(bytes + at, first, second);
            found != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    return size;
}

#endif

}  // namespace

constinit const KernelForms<KeepClean, 3> keep_clean_forms{{
    {"scalar", keep_clean_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(keep_clean_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(keep_clean_avx2), Needs::avx2},
}};

constinit const KernelForms<KeepClean, 3> keep_clean_rows_forms{{
    {"scalar", keep_clean_rows_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(keep_clean_rows_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(keep_clean_rows_avx2), Needs::avx2},
}};

constinit const KernelForms<FindNoiseString, 3> find_noise_string_forms{{
    {"scalar", find_noise_string_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(find_noise_string_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(find_noise_string_avx2), Needs::avx2},
}};

std::size_t keep_clean(unsigned char* bytes, std::size_t size) {
    static KeepClean* const fastest_form = fastest(keep_clean_forms);
    return fastest_form(bytes, size);
}

std::size_t keep_clean_rows(unsigned char* bytes, std::size_t size) {
    static KeepClean* const fastest_form = fastest(keep_clean_rows_forms);
    return fastest_form(bytes, size);
}

std::size_t find_noise_string(const unsigned char* bytes, std::size_t size) {
    static FindNoiseString* const fastest_form = fastest(find_noise_string_forms);
    return fastest_form(bytes, size);
}

}  // namespace nordtext
