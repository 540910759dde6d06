#include "converters/liftnord/sequence_replace.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "converters/liftnord/liftnord.h"
#include "kernels/compaction.h"
#include "kernels/cpu.h"

namespace nordtext {
namespace {

constexpr unsigned char vax_start = '<';
constexpr unsigned char vax_end = '>';
constexpr unsigned char caret_start = '^';
constexpr std::size_t vax_length = 5;
constexpr std::size_t caret_length = 2;

/// True when every sequence is `length` bytes, starts with `start` and
/// holds it nowhere else, holds no CR, LF or byte 0, and ends with `end`
/// (0: any end).
constexpr bool shaped(const std::array<std::string_view, 6>& sequences, std::size_t length,
                      unsigned char start, unsigned char end) {
    for (std::string_view sequence : sequences) {
        if (sequence.size() != length || static_cast<unsigned char>(sequence[0]) != start) {
            return false;
        }
        for (std::size_t k = 1; k < sequence.size(); ++k) {
            const auto c = static_cast<unsigned char>(sequence[k]);
            if (c == start || c == '\r' || c == '\n' || c == 0) return false;
        }
        if (end != 0 && static_cast<unsigned char>(sequence.back()) != end) return false;
    }
    return true;
}

static_assert(shaped(vax_sequences, vax_length, vax_start, vax_end) &&
              shaped(caret_sequences, caret_length, caret_start, 0));

/// The letter of the sequence of one kind that starts at `at` (its start
/// byte already seen), or 0 when the bytes after it make none.
unsigned char letter_at(const unsigned char* at, const std::array<std::string_view, 6>& sequences) {
    for (std::size_t j = 0; j < sequences.size(); ++j) {
        bool match = true;
        for (std::size_t k = 1; k < sequences[j].size(); ++k) {
            match = match && at[k] == static_cast<unsigned char>(sequences[j][k]);
        }
        if (match) return static_cast<unsigned char>(liftnord_letters[j][0]);
    }
    return 0;
}

/// The replacement from byte `from` on, with `kept` bytes of the result in
/// front of it.
std::size_t replace_from(unsigned char* bytes, std::size_t from, std::size_t size, std::size_t kept,
                         bool vax, bool caret) {
    for (std::size_t i = from; i < size; ++i) {
        const unsigned char c = bytes[i];
        const bool vax_here = c == vax_start && vax && size - i >= vax_length;
        const bool caret_here = c == caret_start && caret && size - i >= caret_length;
        if (vax_here || caret_here) {
            if (const unsigned char letter =
                    letter_at(bytes + i, vax_here ? vax_sequences : caret_sequences);
                letter != 0) {
                bytes[kept++] = letter;
                i += (vax_here ? vax_length : caret_length) - 1;
                continue;
            }
        }
        bytes[kept++] = c;
    }
    return kept;
}

std::size_t replace_sequences_scalar(unsigned char* bytes, std::size_t size, bool vax, bool caret) {
    return replace_from(bytes, 0, size, 0, vax, caret);
}

#if defined(NORDTEXT_AVX2_FORMS)

// Each kind's sequences are told apart by a hash of four bits of the bytes
// after the start, which puts every sequence of the kind in a place of its
// own among sixteen: a byte lookup then gives the bytes the sequence must
// have there and its letter.

/// The hash of a VAX sequence: its second and fourth bytes.
constexpr unsigned vax_hash(unsigned char second, unsigned char fourth) {
    return ((second >> 1) ^ fourth) & 15u;
}

/// The hash of a caret sequence: its second byte.
constexpr unsigned caret_hash(unsigned char second) {
    return (second ^ (second >> 4)) & 15u;
}

struct HashedTables {
    std::array<std::array<unsigned char, 16>, 4> bytes{};  // after the start
    std::array<unsigned char, 16> letter{};
    bool apart = true;  // no two sequences share a place
};

template <class Hash>
constexpr HashedTables hashed(const std::array<std::string_view, 6>& sequences, Hash hash) {
    HashedTables tables;
    for (std::size_t j = 0; j < sequences.size(); ++j) {
        const std::string_view s = sequences[j];
        const unsigned place = hash(s);
        tables.apart = tables.apart && tables.letter[place] == 0;
        for (std::size_t k = 1; k < s.size(); ++k) {
            tables.bytes[k - 1][place] = static_cast<unsigned char>(s[k]);
        }
        tables.letter[place] = static_cast<unsigned char>(liftnord_letters[j][0]);
    }
    return tables;
}

// A place without a sequence expects a byte 0 after the start, which the
// bytes never hold.
constexpr HashedTables vax_tables = hashed(vax_sequences, [](std::string_view s) {
    return vax_hash(static_cast<unsigned char>(s[1]), static_cast<unsigned char>(s[3]));
});
constexpr HashedTables caret_tables = hashed(caret_sequences, [](std::string_view s) {
    return caret_hash(static_cast<unsigned char>(s[1]));
});
static_assert(vax_tables.apart && caret_tables.apart);

NORDTEXT_TARGET_AVX2 inline __m256i load_at(const unsigned char* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

NORDTEXT_TARGET_AVX2 inline __m256i equal(__m256i v, unsigned char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c)));
}

/// Each byte of `v` shifted right by `bits`, within the byte.
template <int bits>
NORDTEXT_TARGET_AVX2 inline __m256i shifted_right(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, bits), _mm256_set1_epi8(0xFF >> bits));
}

NORDTEXT_TARGET_AVX2 inline __m256i looked_up(const std::array<unsigned char, 16>& table,
                                              __m256i places) {
    return _mm256_shuffle_epi8(in_both_lanes(table), places);
}

/// Thirty-two places a step: at every start, the bytes after it are
/// hashed, looked up and compared with those of the one sequence they may
/// be; the letters are put in at the starts found, and the rest of each
/// sequence is dropped through the byte shuffles, over bytes already read
/// (the bytes of a sequence that runs into the next step are dropped
/// there). The last places, short of a step and the longest sequence after
/// it, go one by one.
NORDTEXT_TARGET_AVX2 std::size_t replace_sequences_avx2(unsigned char* bytes, std::size_t size,
                                                        bool vax, bool caret) {
    const __m256i nothing = _mm256_setzero_si256();
    const __m256i low_half = _mm256_set1_epi8(0x0F);
    std::size_t kept = 0;
    std::size_t i = 0;
    std::uint64_t dropped_ahead = 0;  // the places of the next step to drop
    for (; i + 32 + vax_length - 1 <= size; i += 32) {
        const __m256i v = load_at(bytes + i);
        const __m256i vax_starts = vax ? equal(v, vax_start) : nothing;
        const __m256i caret_starts = caret ? equal(v, caret_start) : nothing;
        const __m256i starts = _mm256_or_si256(vax_starts, caret_starts);
        if (_mm256_testz_si256(starts, starts) && dropped_ahead == 0) {
            // Moved down whole, once something was dropped in front.
            if (kept != i) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + kept), v);
            kept += 32;
            continue;
        }
        const __m256i second = load_at(bytes + i + 1);
        __m256i found = nothing;
        __m256i letter_bytes = nothing;
        std::uint64_t vax_places = 0;
        if (!_mm256_testz_si256(vax_starts, vax_starts)) {
            const __m256i third = load_at(bytes + i + 2);
            const __m256i fourth = load_at(bytes + i + 3);
            const __m256i place =
                _mm256_and_si256(_mm256_xor_si256(shifted_right<1>(second), fourth), low_half);
            __m256i match = _mm256_and_si256(vax_starts, equal(load_at(bytes + i + 4), vax_end));
            match = _mm256_and_si256(
                match, _mm256_cmpeq_epi8(second, looked_up(vax_tables.bytes[0], place)));
            match = _mm256_and_si256(
                match, _mm256_cmpeq_epi8(third, looked_up(vax_tables.bytes[1], place)));
            match = _mm256_and_si256(
                match, _mm256_cmpeq_epi8(fourth, looked_up(vax_tables.bytes[2], place)));
            found = match;
            letter_bytes = _mm256_and_si256(match, looked_up(vax_tables.letter, place));
            vax_places = static_cast<std::uint32_t>(_mm256_movemask_epi8(match));
        }
        std::uint64_t caret_places = 0;
        if (!_mm256_testz_si256(caret_starts, caret_starts)) {
            const __m256i place =
                _mm256_and_si256(_mm256_xor_si256(second, shifted_right<4>(second)), low_half);
            const __m256i match = _mm256_and_si256(
                caret_starts, _mm256_cmpeq_epi8(second, looked_up(caret_tables.bytes[0], place)));
            found = _mm256_or_si256(found, match);
            letter_bytes = _mm256_or_si256(
                letter_bytes, _mm256_and_si256(match, looked_up(caret_tables.letter, place)));
            caret_places = static_cast<std::uint32_t>(_mm256_movemask_epi8(match));
        }
        const std::uint64_t dropped = dropped_ahead | vax_places << 1 | vax_places << 2 |
                                      vax_places << 3 | vax_places << 4 | caret_places << 1;
        dropped_ahead = dropped >> 32;
        alignas(32) unsigned char step[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(step),
                           _mm256_blendv_epi8(v, letter_bytes, found));
        kept += move_kept<4>(step, ~static_cast<std::uint32_t>(dropped), bytes + kept);
    }
    // The places a sequence of the last step still covers come first.
    i += static_cast<std::size_t>(std::popcount(dropped_ahead));
    return replace_from(bytes, i, size, kept, vax, caret);
}

#endif

}  // namespace

constinit const KernelForms<ReplaceSequences, 2> replace_sequences_forms{{
    {"scalar", replace_sequences_scalar, Needs::nothing},
    {"AVX2", NORDTEXT_AVX2_FORM(replace_sequences_avx2), Needs::avx2},
}};

std::size_t replace_sequences(unsigned char* bytes, std::size_t size, bool vax, bool caret) {
    static ReplaceSequences* const fastest_form = fastest(replace_sequences_forms);
    return fastest_form(bytes, size, vax, caret);
}

}  // namespace nordtext
