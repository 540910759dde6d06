#include "converters/bksweep/row_filters.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nordtext {

namespace {

/// True when every byte of the row is a blank to "}", the range that the
/// noise filter's character pass keeps whole.
bool all_plain(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Signed compares: bytes from 128 up count as negative, so "below 32"
    // takes them in.
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i outside = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(125)),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(32)));
        if (_mm_movemask_epi8(outside) != 0) return false;
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] < 32 || bytes[i] > 125) return false;
    }
    return true;
}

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

/// True when some noise string stands in the row. Most rows hold none, and
/// then none forms either: only a removal can join bytes.
bool holds_noise_string(const unsigned char* bytes, std::size_t size) {
    if (size < 2) return false;
    std::size_t i = 0;
#if defined(__SSE2__)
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
#endif
    for (; i + 1 < size; ++i) {
        if (starts_noise_string(bytes, i, size)) return true;
    }
    return false;
}

}  // namespace

std::size_t find_noise(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 17 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        // Outside blank to "}" (bytes from 128 count as negative), but not
        // one of the line end and clean control bytes CR, LF, FF and BS.
        __m128i outside = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(125)),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(32)));
        __m128i passed = _mm_setzero_si128();
        for (char c : {'\r', '\n', '\f', '\b'}) {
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
            if (!in_clean_set(bytes[at]) || starts_noise_string(bytes, at, size)) return at;
        }
    }
#endif
    for (; i < size; ++i) {
        if ((!in_clean_set(bytes[i]) && bytes[i] != '\r') || starts_noise_string(bytes, i, size)) {
            return i;
        }
    }
    return size;
}

void sweep_backspaces(Row& row) {
    if (std::memchr(row.data(), 8, row.size()) == nullptr) return;
    // The write position never passes the read position, so the output can
    // be built over the row itself.
    unsigned char* bytes = row.data();
    const std::size_t size = row.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        if (c != 8) {
            bytes[kept++] = c;
        } else if (kept > 0) {
            --kept;
        }
    }
    row.set_size(kept);
}

void delete_all(std::string_view pattern, Row& row) {
    const std::size_t n = pattern.size();
    if (n == 0 || row.size() < n) return;
    // Builds the result from left to right over the row itself, removing an
    // occurrence as soon as its last byte is written. The bytes written
    // before hold no occurrence, so the first one to complete is the
    // leftmost of the row as it then stands: the same removals, in the same
    // order, as searching again from the start after each one.
    unsigned char* bytes = row.data();
    const std::size_t size = row.size();
    const unsigned char last = static_cast<unsigned char>(pattern.back());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        bytes[kept++] = c;
        if (c == last && kept >= n && std::memcmp(bytes + kept - n, pattern.data(), n) == 0) {
            kept -= n;
        }
    }
    row.set_size(kept);
}

void filter_noise(Row& row) {
    unsigned char* bytes = row.data();
    if (!all_plain(bytes, row.size())) {
        const std::size_t size = row.size();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (in_clean_set(bytes[i])) bytes[kept++] = bytes[i];
        }
        row.set_size(kept);
    }
    if (!holds_noise_string(bytes, row.size())) return;
    for (std::string_view noise : noise_strings) delete_all(noise, row);
}

}  // namespace nordtext
