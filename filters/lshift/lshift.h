#pragma once

#include "support/row.h"

namespace nordtext {

/// The widest margin LSHIFT inserts or strips; larger ones are limited to it.
inline constexpr int widest_left_margin = 128;

/// Puts `margin` blanks in front of the row, or with a negative margin
/// removes that many bytes from its start. The margin is first limited to
/// -128..128; a row that grows beyond 255 bytes loses its end.
void shift_row(Row& row, int margin);

}  // namespace nordtext
