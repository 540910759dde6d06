#pragma once

// Text read from a file descriptor block by block. Text ends at the
// physical end or in front of the first byte 26: that byte is never
// delivered, and nothing after it is read. Text typed on a terminal can be
// turned into the rows a file would hold (typed_text.h) as it is read.

#include <cstddef>

#include "support/typed_text.h"

namespace nordtext {

/// The end-of-file mark: text input ends in front of the first byte 26.
inline constexpr unsigned char end_of_file_mark = 26;

class BlockReader {
  public:
    explicit BlockReader(int fd) : fd_(fd) {}

    /// Takes the input as UTF-8 typed on a terminal and turns it into code
    /// page 437 as it is read. Set before the first read.
    void decode_utf8() { decode_utf8_ = true; }

    /// An LF that does not complete a CR LF ends a row as a CR does: on a
    /// terminal the Enter key types a lone LF. Set before the first read;
    /// blocks then hold a CR for such an LF.
    void end_rows_at_line_feeds() { end_typed_rows_ = true; }

    /// The smallest buffer read() takes: room for a character held back
    /// from the last block and one byte more.
    static constexpr std::size_t smallest_buffer = Utf8Decoder::most_held_back + 1;

    /// Reads the next block of at most `size` bytes into `buffer` and
    /// returns its length: 0 at the end of the text, and from then on. The
    /// buffer holds at least `size` bytes and at least smallest_buffer;
    /// decoded UTF-8 may use all of the latter. A failed read throws
    /// IoFailure.
    std::size_t read(unsigned char* buffer, std::size_t size);

  private:
    /// One read(2), decoded when the input is UTF-8.
    std::size_t read_decoded(unsigned char* buffer, std::size_t size);

    int fd_;
    bool finished_ = false;
    bool decode_utf8_ = false;
    bool end_typed_rows_ = false;
    Utf8Decoder decoder_;
    TypedLineEnds line_ends_;
};

}  // namespace nordtext
