#pragma once

// LIFTNORD's translation: 7-bit Scandinavian text (brackets and braces for
// the letters), and on request VAX names, caret notations and control bytes
// of the letters, into code page 437.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "converters/frame/converter_frame.h"
#include "kernels/byte_map.h"
#include "kernels/nordic_letters.h"
#include "support/row.h"
#include "support/streams.h"

namespace nordtext {

/// The six letters, in the order every table below follows: ä å ö Ä Å Ö.
inline constexpr std::array<std::string_view, 6> liftnord_letters{"\x84", "\x86", "\x94",
                                                                  "\x8E", "\x8F", "\x99"};

/// The VAX names of the C1 codes that carry the letters' numbers.
inline constexpr std::array<std::string_view, 6> vax_sequences{"<IND>", "<SSA>", "<CCH>",
                                                               "<SS2>", "<SS3>", "<X99>"};

/// The caret notation of each letter's code with the top bit cleared.
inline constexpr std::array<std::string_view, 6> caret_sequences{"^D", "^F", "^T",
                                                                 "^N", "^O", "^Y"};

/// [ \ ] { | } become Ä Ö Å ä ö å; every other byte stays: NORD8's map.
inline constexpr const ByteMap& liftnord_letter_map = nord8_map;

/// The control bytes of the letters, which "/o" translates too.
inline constexpr std::array<BytePair, 6> liftnord_control_pairs{{
    {4, 0x84},   // ä
    {6, 0x86},   // å
    {14, 0x8E},  // Ä
    {15, 0x8F},  // Å
    {20, 0x94},  // ö
    {25, 0x99},  // Ö
}};

/// The letter map, and the control bytes 4 6 14 15 20 25 become ä å Ä Å ö Ö.
inline constexpr ByteMap liftnord_control_map = patch_byte_map(nord8_map, liftnord_control_pairs);

/// What the switches ask for besides the letters.
struct LiftnordTranslation {
    bool vax;
    bool caret;
    bool control;
};

/// Translates one row: each byte through the control map (with "/o") or
/// the letter map, then every VAX sequence (with "/v"), then every caret
/// sequence (with "/c") replaced by its letter, in table order.
void translate_liftnord(std::string_view row, const LiftnordTranslation& translation, Row& out);

/// Translates bytes in place through the control map (with `control`) or
/// the letter map: the character step of translate_liftnord() on its own.
void translate_liftnord_bytes(unsigned char* bytes, std::size_t size, bool control);

/// The fast path of the converter frame (Converter::translate_plain_rows)
/// for a stretch of plain rows, each ended by CR LF: the character step over
/// the rows in front of the first row where a sequence asked for may start,
/// and, where `holds_no_byte_zero`, the sequences replaced over the rest at
/// once; gives the same bytes as translate_liftnord() row by row.
TranslatedRows translate_liftnord_plain(std::span<unsigned char> rows,
                                        const LiftnordTranslation& translation,
                                        bool holds_no_byte_zero);

/// The help screen's listings, one line each, line end included.
void print_letter_listing(OutStream& out);
void print_vax_listing(OutStream& out);
void print_caret_listing(OutStream& out);
void print_control_listing(OutStream& out);

}  // namespace nordtext
