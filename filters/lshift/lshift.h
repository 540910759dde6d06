#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "support/streams.h"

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

/// Writes the row shifted as shift_row() gives it, and CR LF.
void write_shifted_row(std::string_view row, int margin, OutStream& out);

/// Writes the plain rows (each ended by CR LF) shifted as shift_row() gives
/// them, each followed by CR LF; returns rows.size(). Rows that keep their
/// bytes (margin 0) go out at once.
std::size_t shift_plain_rows(std::span<const unsigned char> rows, int margin, OutStream& out);

}  // namespace nordtext
