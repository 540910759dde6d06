#pragma once

#include <cstddef>
#include <string_view>

namespace nordtext {

/// The widest margin LSHIFT inserts or strips; larger ones are limited to it.
inline constexpr int widest_left_margin = 128;

/// A shifted row: `blanks` blanks followed by `text`, 255 bytes at most.
struct ShiftedRow {
    std::size_t blanks;
    std::string_view text;
};

/// Puts `margin` blanks in front of the row, or with a negative margin
/// removes that many bytes from its start. The margin is first limited to
/// -128..128; a row that grows beyond 255 bytes loses its end.
ShiftedRow shift_row(std::string_view row, int margin);

}  // namespace nordtext
