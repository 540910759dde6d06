#pragma once

// STRSWAP's substitution over a stretch of plain rows at once: the rows
// come out as replace_all gives them row by row, without a row ever being
// copied on its own.

#include <cstddef>
#include <span>
#include <string_view>

#include "support/streams.h"

namespace nordtext {

/// The longest plain row swap_plain_rows() takes: a row within it keeps its
/// whole replacement within 255 bytes, however many occurrences it holds.
std::size_t plain_row_limit(std::string_view search, std::string_view replacement);

/// Writes to `out` the plain rows `rows` (each ended by CR LF, none longer
/// than plain_row_limit()) with every occurrence of `search` replaced, each
/// row followed by CR LF, as replace_all() does row by row, and returns
/// their length; the bytes may be changed in place. `search` is a word of
/// the command line: not empty, and without a byte 0. An occurrence lies
/// within one row: a word holding a CR occurs nowhere, and one holding an
/// LF matches only LFs that are row bytes, never the LF of a line end. A row
/// holding both an occurrence and a byte 0 goes through replace_all() on its
/// own; `holds_no_byte_zero` spares the search for a byte 0 when it is known
/// that there is none.
std::size_t swap_plain_rows(std::span<unsigned char> rows, std::string_view search,
                            std::string_view replacement, OutStream& out,
                            bool holds_no_byte_zero = false);

}  // namespace nordtext
