#pragma once

// BKSWEEP's rules: the backspace replay of a row, the noise filter (its
// clean bytes and noise strings) and the fast path over a stretch of plain
// rows; the vector forms behind them are backspace_sweep.h and
// noise_finder.h beside this file.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "converters/frame/converter_frame.h"
#include "support/row.h"

namespace nordtext {

/// Replays the backspaces (byte 8, and only byte 8) of a row the way the
/// terminal screen showed them: every other byte is written at the next
/// place of the output, and a backspace erases the byte before it. A
/// backspace with nothing left before it is dropped; no backspace remains in
/// the result, which is never longer than the row. Works in place, in one
/// pass.
void sweep_backspaces(Row& row);
/// The same on `size` bytes in place; returns the length of the result.
std::size_t sweep_backspaces(unsigned char* bytes, std::size_t size);

/// The two-byte strings that line noise leaves in captured logs, in the
/// order in which filter_noise() removes them and the help screen lists
/// them: "w3", "åi", "ä_", "xD", "~r".
inline constexpr std::array<std::string_view, 5> noise_strings{"w3", "\x86i", "\x84_", "xD", "~r"};

namespace detail {
inline constexpr std::array<bool, 256> clean_bytes = [] {
    std::array<bool, 256> clean{};
    clean[8] = clean[10] = clean[12] = true;  // BS, LF, FF
    for (std::size_t c = 32; c <= 125; ++c) clean[c] = true;
    // The code page 437 letters ä å Ä Å ö Ö.
    for (std::size_t c : {132u, 134u, 142u, 143u, 148u, 153u}) clean[c] = true;
    return clean;
}();
}  // namespace detail

/// True for the bytes that the noise filter's character pass keeps: BS, LF,
/// FF, blank to "}", and the six Scandinavian letters.
constexpr bool in_clean_set(unsigned char c) {
    return detail::clean_bytes[c];
}

/// Removes the leftmost occurrence of `pattern` from the row, the row
/// closing up behind it, and searches again from the start of the row until
/// none is left; so an occurrence that forms where a removed one closed up
/// goes as well. Matching is byte by byte, case and all. An empty pattern
/// never occurs.
void delete_all(std::string_view pattern, Row& row);
/// The same on `size` bytes in place; returns the length of the result.
std::size_t delete_all(std::string_view pattern, unsigned char* bytes, std::size_t size);

/// Cleans line noise out of a row: drops every byte that is not
/// in_clean_set(), then applies delete_all() with each of noise_strings in
/// turn. A string formed by removing a later entry stays when its own entry
/// has already had its turn. Works in place.
void filter_noise(Row& row);
/// The same on `size` bytes in place; returns the length of the result.
std::size_t filter_noise(unsigned char* bytes, std::size_t size);

/// filter_noise() on each row of a stretch of rows at once, in place: every
/// row ended by CR LF, with no other CR, and shorter than 255 bytes. The
/// rows stay in order, each still ended by CR LF; returns the stretch's new
/// length.
std::size_t filter_noise_in_rows(std::span<unsigned char> rows);

/// The fast path of the converter frame (Converter::translate_plain_rows)
/// for a stretch of plain rows, each ended by CR LF: the rows in front of
/// the first backspace as they are (with `noise`, filtered at once), else
/// the run of rows with a backspace from the front, each swept (and
/// filtered) in place; gives the same bytes as sweep_backspaces() and
/// filter_noise() row by row.
TranslatedRows sweep_plain_rows(std::span<unsigned char> rows, bool noise);

}  // namespace nordtext
