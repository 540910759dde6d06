#pragma once

// The CR index of a block of text (InStream's, support/streams.h), in every
// form: one bit a byte, set where the byte is a CR, in one 64-bit word for
// each group of 64 bytes; and the count of the bits set in a run of its
// words, which is the number of rows the run of bytes ends; and the count of
// the CRs in bytes not indexed.

#include <cstddef>
#include <cstdint>

#include "kernels/forms.h"

namespace nordtext {

/// The bytes that one word of the CR index stands for.
inline constexpr std::size_t cr_index_group = 64;

/// What indexing saw besides where the CRs are.
struct IndexNotes {
    /// Some CR is not followed by an LF.
    bool lone_carriage_return = false;
    /// Some byte is 0.
    bool byte_zero = false;
    /// The most bytes between two CRs in different groups, or in front of
    /// the first CR: no row that ends in the block is longer, but for rows
    /// within one group, which are shorter than a group.
    std::size_t longest_line = 0;
};

/// Writes `words` words of the CR index of `bytes`: bit k of word w is set
/// when byte cr_index_group * w + k is a CR. Reads cr_index_group * words
/// bytes, and the byte after them, which it looks at only to tell whether
/// a CR in front of it is followed by an LF. The forms below note what
/// they see of the bytes; the longest line is measured here, from the
/// words.
IndexNotes index_carriage_returns(const unsigned char* bytes, std::size_t words,
                                  std::uint64_t* index);

/// A loop that writes a CR index, as index_carriage_returns().
using IndexCarriageReturns = IndexNotes(const unsigned char* bytes, std::size_t words,
                                        std::uint64_t* index);

/// The forms behind index_carriage_returns(), each writing the same words:
/// scalar, SSE2 and AVX2.
extern const KernelForms<IndexCarriageReturns, 3> index_carriage_returns_forms;

/// The number of bits set in `count` words.
std::size_t count_bits(const std::uint64_t* words, std::size_t count);

/// A loop that counts set bits, as count_bits().
using CountBits = std::size_t(const std::uint64_t* words, std::size_t count);

/// The forms behind count_bits(), each giving the same count: scalar and
/// AVX2 (the processor's own bit count, which comes with AVX2).
extern const KernelForms<CountBits, 2> count_bits_forms;

}  // namespace nordtext
