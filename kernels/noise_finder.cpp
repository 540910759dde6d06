#include "kernels/noise_finder.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "support/cpu.h"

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

bool holds_noise_string_scalar(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (starts_noise_string(bytes, i, size)) return true;
    }
    return false;
}

/// The character pass from byte `from` on, with `kept` bytes kept before
/// it; returns how many are kept in all.
std::size_t keep_clean_from(unsigned char* bytes, std::size_t from, std::size_t size,
                            std::size_t kept) {
    for (std::size_t i = from; i < size; ++i) {
        if (in_clean_set(bytes[i])) bytes[kept++] = bytes[i];
    }
    return kept;
}

/// The bytes find_noise() passes over: those filter_noise() keeps, but for
/// the backspace, and the CR of a line end.
constexpr bool passed_by_find_noise(unsigned char b) {
    return (in_clean_set(b) || b == '\r') && b != '\b';
}

/// find_noise() from byte `from` on.
std::size_t find_noise_from(const unsigned char* bytes, std::size_t from, std::size_t size) {
    for (std::size_t i = from; i < size; ++i) {
        if (!passed_by_find_noise(bytes[i]) || starts_noise_string(bytes, i, size)) {
            return i;
        }
    }
    return size;
}

std::size_t keep_clean_scalar(unsigned char* bytes, std::size_t size) {
    return keep_clean_from(bytes, 0, size, 0);
}

std::size_t find_noise_scalar(const unsigned char* bytes, std::size_t size) {
    return find_noise_from(bytes, 0, size);
}

#if defined(NORDTEXT_SSE2_FORMS)

/// True when every byte of the row is a blank to "}", the range that the
/// noise filter's character pass keeps whole.
bool all_plain(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    // Signed compares: bytes from 128 up count as negative, so "below 32"
    // takes them in.
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i outside = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(125)),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(32)));
        if (_mm_movemask_epi8(outside) != 0) return false;
    }
    for (; i < size; ++i) {
        if (bytes[i] < 32 || bytes[i] > 125) return false;
    }
    return true;
}

/// Sixteen places at a time, each byte and the next compared with the
/// halves of every noise string.
bool holds_noise_string_sse2(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 17 <= size; i += 16) {
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        __m128i found = _mm_setzero_si128();
        for (std::string_view noise : noise_strings) {
            __m128i a = _mm_cmpeq_epi8(first, _mm_set1_epi8(noise[0]));
            __m128i b = _mm_cmpeq_epi8(second, _mm_set1_epi8(noise[1]));
            found = _mm_or_si128(found, _mm_and_si128(a, b));
        }
        if (_mm_movemask_epi8(found) != 0) return true;
    }
    return holds_noise_string_scalar(bytes + i, size - i);
}

std::size_t keep_clean_sse2(unsigned char* bytes, std::size_t size) {
    return all_plain(bytes, size) ? size : keep_clean_from(bytes, 0, size, 0);
}

std::size_t find_noise_sse2(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 17 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        // Outside blank to "}" (bytes from 128 count as negative), but not
        // one of the line end and clean control bytes CR, LF and FF.
        __m128i outside = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(125)),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(32)));
        __m128i passed = _mm_setzero_si128();
        for (char c : {'\r', '\n', '\f'}) {
            passed = _mm_or_si128(passed, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
        }
        __m128i found = _mm_andnot_si128(passed, outside);
        for (std::string_view noise : noise_strings) {
            __m128i a = _mm_cmpeq_epi8(v, _mm_set1_epi8(noise[0]));
            __m128i b = _mm_cmpeq_epi8(next, _mm_set1_epi8(noise[1]));
            found = _mm_or_si128(found, _mm_and_si128(a, b));
        }
        // The six letters above 127 are clean: a flagged byte is looked at
        // on its own.
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0;
             mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (!passed_by_find_noise(bytes[at]) || starts_noise_string(bytes, at, size)) {
                return at;
            }
        }
    }
    return find_noise_from(bytes, i, size);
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
constexpr NibbleSet passed_set = nibble_set(passed_by_find_noise);
constexpr NibbleSet noise_first = noise_bytes(0);
constexpr NibbleSet noise_second = noise_bytes(1);

constexpr bool sets_are_exact = [] {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (clean_set.holds(c) != in_clean_set(c)) return false;
        if (passed_set.holds(c) != passed_by_find_noise(c)) return false;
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

/// Thirty-two bytes at a time: those all clean move down whole; in the
/// others the bytes in front of the first that is not clean move down whole
/// and the rest go byte by byte. The last bytes, short of a step, are
/// looked at in the step that ends with them.
NORDTEXT_TARGET_AVX2 std::size_t keep_clean_avx2(unsigned char* bytes, std::size_t size) {
    const NibbleTables clean = tables_of(clean_set);
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        // Stored at or below where they were read, over bytes already read.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + kept), v);
        const std::uint32_t unclean = zero_bytes(look_up(clean, halves_of(v)));
        if (unclean == 0) {
            kept += 32;
            continue;
        }
        // The store may have reached bytes of this step not yet looked at:
        // the rest comes from the step as it was read.
        alignas(32) unsigned char step[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(step), v);
        kept += static_cast<std::size_t>(std::countr_zero(unclean));
        for (std::size_t k = static_cast<std::size_t>(std::countr_zero(unclean)); k < 32; ++k) {
            if (in_clean_set(step[k])) bytes[kept++] = step[k];
        }
    }
    if (size < 32) {
        // A short row looked at in one step over a copy: often all clean.
        alignas(32) unsigned char padded[32] = {};
        std::memcpy(padded, bytes, size);
        const std::uint32_t unclean =
            zero_bytes(look_up(
                clean, halves_of(_mm256_load_si256(reinterpret_cast<const __m256i*>(padded))))) &
            ((std::uint32_t{1} << size) - 1);
        if (unclean == 0) return size;
        return keep_clean_from(bytes, static_cast<std::size_t>(std::countr_zero(unclean)), size,
                               static_cast<std::size_t>(std::countr_zero(unclean)));
    }
    if (i < size) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + size - 32));
        // Only the places from i on are new.
        const std::uint32_t unclean = zero_bytes(look_up(clean, halves_of(v))) >> (32 - (size - i));
        const std::size_t first =
            unclean == 0 ? size - i : static_cast<std::size_t>(std::countr_zero(unclean));
        std::memmove(bytes + kept, bytes + i, first);
        return keep_clean_from(bytes, i + first, size, kept + first);
    }
    return keep_clean_from(bytes, i, size, kept);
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
/// step that ends with them.
NORDTEXT_TARGET_AVX2 bool holds_noise_string_avx2(const unsigned char* bytes, std::size_t size) {
    const NibbleTables first = tables_of(noise_first);
    const NibbleTables second = tables_of(noise_second);
    if (size < 33) {
        // One step over a copy with room after it; only real places count.
        if (size < 2) return false;
        alignas(32) unsigned char padded[64] = {};
        std::memcpy(padded, bytes, size);
        const std::uint32_t starts = (std::uint32_t{1} << (size - 1)) - 1;
        return (noise_string_places(padded, first, second) & starts) != 0;
    }
    std::size_t i = 0;
    for (; i + 33 <= size; i += 32) {
        if (noise_string_places(bytes + i, first, second) != 0) return true;
    }
    // Noise strings may still start at the places from size - 33 to size - 2.
    return i + 1 < size && noise_string_places(bytes + size - 33, first, second) != 0;
}

/// Thirty-two bytes at a time, each looked up by its two halves: a byte is
/// flagged exactly when find_noise() stops there, so the first flag is the
/// answer.
/// Noise at each of the 32 places from `at` (33 bytes are read), one bit a
/// place.
NORDTEXT_TARGET_AVX2 inline std::uint32_t noise_places(const unsigned char* at,
                                                       const NibbleTables& passed,
                                                       const NibbleTables& first,
                                                       const NibbleTables& second) {
    const Halves v = halves_of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
    const Halves next = halves_of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)));
    const std::uint32_t not_passed = zero_bytes(look_up(passed, v));
    const std::uint32_t no_pair =
        zero_bytes(_mm256_and_si256(look_up(first, v), look_up(second, next)));
    return not_passed | ~no_pair;
}

NORDTEXT_TARGET_AVX2 std::size_t find_noise_avx2(const unsigned char* bytes, std::size_t size) {
    const NibbleTables passed = tables_of(passed_set);
    const NibbleTables first = tables_of(noise_first);
    const NibbleTables second = tables_of(noise_second);
    std::size_t i = 0;
    for (; i + 33 <= size; i += 32) {
        if (const std::uint32_t found = noise_places(bytes + i, passed, first, second);
            found != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    if (i < size && size >= 33) {
        // The rest in one more step that overlaps places already found
        // clean; only the last byte is left.
        const std::size_t at = size - 33;
        if (const std::uint32_t found = noise_places(bytes + at, passed, first, second);
            found != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(found));
        }
        i = size - 1;
    }
    return find_noise_from(bytes, i, size);
}

#endif

}  // namespace

constinit const KernelForms<KeepClean, 3> keep_clean_forms{{
    {"scalar", keep_clean_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(keep_clean_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(keep_clean_avx2), Needs::avx2},
}};

constinit const KernelForms<FindNoise, 3> find_noise_forms{{
    {"scalar", find_noise_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(find_noise_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(find_noise_avx2), Needs::avx2},
}};

constinit const KernelForms<HoldsNoiseString, 3> holds_noise_string_forms{{
    {"scalar", holds_noise_string_scalar, Needs::nothing},
    {"SSE2", NORDTEXT_SSE2_FORM(holds_noise_string_sse2), Needs::sse2},
    {"AVX2", NORDTEXT_AVX2_FORM(holds_noise_string_avx2), Needs::avx2},
}};

std::size_t find_noise(const unsigned char* bytes, std::size_t size) {
    static FindNoise* const fastest_form = fastest(find_noise_forms);
    return fastest_form(bytes, size);
}

std::size_t keep_clean(unsigned char* bytes, std::size_t size) {
    static KeepClean* const fastest_form = fastest(keep_clean_forms);
    return fastest_form(bytes, size);
}

bool holds_noise_string(const unsigned char* bytes, std::size_t size) {
    static HoldsNoiseString* const fastest_form = fastest(holds_noise_string_forms);
    return fastest_form(bytes, size);
}

}  // namespace nordtext
