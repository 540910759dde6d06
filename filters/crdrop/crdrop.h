#pragma once

// CRDROP's check that its input looks like PC text (/t), and the bytes that
// no PC text file holds.

#include <cstddef>
#include <cstdint>

namespace nordtext {

/// CRDROP's check that the input looks like PC text (/t), fed the input a
/// block at a time.
///
/// A line ends only at an LF directly after a CR, and its length counts
/// every byte of it, the CR and LF included. The input passes when no line
/// is longer than 254 bytes and it holds none of the non-text bytes 0..6, 8,
/// 11, 14..25 and 28..31.
class PcTextCheck {
  public:
    PcTextCheck() = default;
    /// Starts inside a line of which `line_length` bytes, all of them
    /// text, have been taken already.
    explicit PcTextCheck(std::uint64_t line_length) : current_line_length_(line_length) {}

    void take(const unsigned char* bytes, std::size_t size);
    /// Takes in a last line without a line end and gives the verdict.
    bool passes();

    static constexpr std::uint64_t longest_allowed = 254;

  private:
    // 64 bits: a line of any length that a stream can carry is counted
    // whole.
    std::uint64_t current_line_length_ = 0;
    std::uint64_t longest_line_length_ = 0;
    unsigned char previous_byte_ = 0;
};

/// True for the bytes that no PC text file holds.
constexpr bool is_non_text_byte(unsigned char c) {
    return c <= 6 || c == 8 || c == 11 || (c >= 14 && c <= 25) || (c >= 28 && c <= 31);
}

}  // namespace nordtext
