#include "converters/liftnord/liftnord.h"

#include <cstring>
#include <utility>

#include "converters/liftnord/control_map_copy.h"
#include "converters/liftnord/sequence_replace.h"
#include "kernels/byte_maps.h"
#include "support/replace.h"

namespace nordtext {
namespace {

bool holds(const Row& row, char c) {
    return std::memchr(row.data(), c, row.size()) != nullptr;
}

/// Each listed byte of [from, to] that the control map changes, followed by
/// its letter and a blank.
void print_changed_bytes(OutStream& out, int from, int to) {
    for (int c = from; c <= to; ++c) {
        auto byte = static_cast<unsigned char>(c);
        if (liftnord_control_map[byte] == byte) continue;
        out.write_byte(byte);
        out.write_byte(liftnord_control_map[byte]);
        out.write_byte(' ');
    }
    out.end_line();
}

void print_sequences(OutStream& out, const std::array<std::string_view, 6>& sequences) {
    for (std::size_t j = 0; j < sequences.size(); ++j) {
        out.write_text(sequences[j]);
        out.write_byte(' ');
        out.write_text(liftnord_letters[j]);
        out.write_text(", ");
    }
    out.end_line();
}

/// Copies `size` bytes through the map (`to` may be `in`): the letter map
/// is NORD8's, with its kernel; the control map has one of its own.
void copy_through_map(const unsigned char* in, std::size_t size, bool control, unsigned char* to) {
    if (control) return copy_through_control_map(in, size, to);
    if (to != in && size != 0) std::memcpy(to, in, size);
    translate_nord8(to, size);
}

}  // namespace

void translate_liftnord(std::string_view row, const LiftnordTranslation& translation, Row& out) {
    const std::size_t size = row.size() < Row::capacity ? row.size() : Row::capacity;
    copy_through_map(reinterpret_cast<const unsigned char*>(row.data()), size, translation.control,
                     out.data());
    out.set_size(size);
    if (!translation.vax && !translation.caret) return;
    // The map changes no byte of a sequence and makes none: the sequences
    // are the same after it.
    if (!holds(out, '\0')) {
        out.set_size(replace_sequences(out.data(), size, translation.vax, translation.caret));
        return;
    }
    // A row with a byte 0: each sequence replaced on its own, as
    // replace_all() does, VAX sequences first.
    for (std::size_t j = 0; j < liftnord_letters.size(); ++j) {
        if (translation.vax) replace_all(vax_sequences[j], liftnord_letters[j], out);
    }
    for (std::size_t j = 0; j < liftnord_letters.size(); ++j) {
        if (translation.caret) replace_all(caret_sequences[j], liftnord_letters[j], out);
    }
}

void translate_liftnord_bytes(unsigned char* bytes, std::size_t size, bool control) {
    copy_through_map(bytes, size, control, bytes);
}

void print_letter_listing(OutStream& out) {
    print_changed_bytes(out, 32, 254);
}

void print_vax_listing(OutStream& out) {
    print_sequences(out, vax_sequences);
}

void print_caret_listing(OutStream& out) {
    print_sequences(out, caret_sequences);
}

void print_control_listing(OutStream& out) {
    print_changed_bytes(out, 1, 31);
}

// Rows in front of the first "<" or "^" need no sequence replaced: the
// character step is all there is to them, and it keeps their length. From
// that row on, where the stretch holds no byte 0, every sequence asked for
// is replaced over the rest of the stretch at once (no sequence crosses a
// line end); where a byte 0 may stand, the row takes the row step.
TranslatedRows translate_liftnord_plain(std::span<unsigned char> rows,
                                        const LiftnordTranslation& translation,
                                        bool holds_no_byte_zero) {
    std::size_t size = rows.size();
    for (auto [on, start] : {std::pair{translation.vax, '<'}, std::pair{translation.caret, '^'}}) {
        if (!on) continue;
        if (const void* found = std::memchr(rows.data(), start, size)) {
            size = whole_rows_before(
                rows,
                static_cast<std::size_t>(static_cast<const unsigned char*>(found) - rows.data()));
        }
    }
    if (size == rows.size() || !holds_no_byte_zero) {
        translate_liftnord_bytes(rows.data(), size, translation.control);
        return {size, size};
    }
    translate_liftnord_bytes(rows.data(), rows.size(), translation.control);
    return {rows.size(), size + replace_sequences(rows.data() + size, rows.size() - size,
                                                  translation.vax, translation.caret)};
}

}  // namespace nordtext
