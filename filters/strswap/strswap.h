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

/// Writes to `out` the rows at the start of `rows` (plain rows: each ended
/// by CR LF, none longer than plain_row_limit()) with every occurrence of
/// `search` replaced, each row followed by CR LF, as replace_all() does row
/// by row; the bytes may be changed in place. Stops in front of the first
/// row that holds a byte 0 (the placeholder needs that row on its own) and
/// returns the length of the rows written; `holds_no_byte_zero` spares the
/// search for one when it is known that there is none.
std::size_t swap_plain_rows(std::span<unsigned char> rows, std::string_view search,
                            std::string_view replacement, OutStream& out,
                            bool holds_no_byte_zero = false);

}  // namespace nordtext
