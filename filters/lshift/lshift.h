#pragma once

// LSHIFT's rule: a row shifted right by a margin of blanks, or left by
// dropping bytes from its start; one row at a time, or a stretch of plain
// rows at once.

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

/// The longest row that keeps all its bytes when shifted by `margin`.
std::size_t longest_whole_row(int margin);

/// Writes the row shifted as shift_row() gives it, and CR LF.
void write_shifted_row(std::string_view row, int margin, OutStream& out);

/// Takes the plain rows ahead of the cursor and writes them shifted as
/// shift_row() gives them, each followed by CR LF; returns the length of
/// the rows taken. Rows that keep their bytes (margin 0) go out at once.
std::size_t shift_plain_rows(PlainRowCursor& rows, int margin, OutStream& out);

}  // namespace nordtext
