#pragma once

// Moving the bytes a mask keeps to the front, eight at a time through a
// byte shuffle: for the character passes that drop bytes from a row.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "kernels/cpu.h"

namespace nordtext {

/// For each set of places among eight (bit k for place k), the places in
/// order, then zeros: the byte shuffle that moves those bytes to the front.
inline constexpr std::array<std::array<unsigned char, 8>, 256> to_front = [] {
    std::array<std::array<unsigned char, 8>, 256> shuffles{};
    for (unsigned places = 0; places < 256; ++places) {
        unsigned char at = 0;
        for (unsigned char k = 0; k < 8; ++k) {
            if (places >> k & 1) shuffles[places][at++] = k;
        }
    }
    return shuffles;
}();

#if defined(NORDTEXT_AVX2_FORMS)
/// Moves the bytes among the 8 * `eighths` at `from` that `keep` marks (bit
/// k for byte k) to `to`, in order, eight places at a time; returns how
/// many. Writes up to 8 * `eighths` bytes from `to`, which may lie below
/// `from` but not above it.
template <int eighths>
NORDTEXT_TARGET_AVX2 inline std::size_t move_kept(const unsigned char* from, std::uint32_t keep,
                                                  unsigned char* to) {
    std::size_t moved = 0;
    for (int eighth = 0; eighth < eighths; ++eighth) {
        const unsigned places = keep >> (8 * eighth) & 0xFF;
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 8 * eighth));
        const __m128i order =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to_front[places].data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + moved), _mm_shuffle_epi8(bytes, order));
        moved += static_cast<std::size_t>(std::popcount(places));
    }
    return moved;
}
#endif

}  // namespace nordtext
