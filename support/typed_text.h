#pragma once

// Text typed on a terminal, block by block, turned into what a file of the
// same rows would hold: a typed line ends with a lone LF, and a UTF-8
// terminal sends characters as several bytes each.

#include <array>
#include <cstddef>

namespace nordtext {

/// Ends typed rows as a file ends rows: each LF that does not complete a
/// CR LF becomes a CR. The LF of a CR LF stays, also across blocks.
class TypedLineEnds {
  public:
    /// Changes the block in place.
    void end_rows(unsigned char* bytes, std::size_t size);

  private:
    // The last byte seen was a CR, as it came.
    bool after_carriage_return_ = false;
};

/// Turns UTF-8 into code page 437 block by block. A character that a block
/// cuts is completed from the next one: its first bytes are held back and
/// put in front of the next block.
class Utf8Decoder {
  public:
    /// The most bytes held back from one block to the next.
    static constexpr std::size_t most_held_back = 3;

    /// Puts the bytes held back from the last block at the start of
    /// `buffer`; returns their number. The next block is read behind them.
    std::size_t put_back(unsigned char* buffer) const;

    /// Decodes the `size` bytes at the start of `buffer` in place (see
    /// utf8_to_cp437) and returns the decoded length; the first bytes of a
    /// cut character at the end are held back. At the end of the input
    /// (`last`) nothing is held back: a cut character stays as it came.
    std::size_t decode(unsigned char* buffer, std::size_t size, bool last);

  private:
    std::array<unsigned char, most_held_back> held_{};
    std::size_t held_size_ = 0;
};

}  // namespace nordtext
