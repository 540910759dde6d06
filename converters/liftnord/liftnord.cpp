#include "converters/liftnord/liftnord.h"

#include <cstring>

#include "support/replace.h"

namespace nordtext::liftnord {
namespace {

struct BytePair {
    std::uint8_t from;
    std::uint8_t to;
};

constexpr std::array<BytePair, 6> letter_pairs{{
    {'[', 0x8E},   // Ä
    {'\\', 0x99},  // Ö
    {']', 0x8F},   // Å
    {'{', 0x84},   // ä
    {'|', 0x94},   // ö
    {'}', 0x86},   // å
}};

constexpr std::array<BytePair, 6> control_pairs{{
    {4, 0x84},   // ä
    {6, 0x86},   // å
    {14, 0x8E},  // Ä
    {15, 0x8F},  // Å
    {20, 0x94},  // ö
    {25, 0x99},  // Ö
}};

constexpr ByteMap identity() {
    ByteMap map{};
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
    return map;
}

constexpr ByteMap with(ByteMap map, const std::array<BytePair, 6>& pairs) {
    for (const BytePair& pair : pairs) map[pair.from] = pair.to;
    return map;
}

bool holds(const Row& row, char c) {
    return std::memchr(row.data(), c, row.size()) != nullptr;
}

/// Each listed byte of [from, to] that the control map changes, followed by
/// its letter and a blank.
void print_changed_bytes(OutStream& out, int from, int to) {
    for (int c = from; c <= to; ++c) {
        auto byte = static_cast<unsigned char>(c);
        if (control_map[byte] == byte) continue;
        out.write_byte(byte);
        out.write_byte(control_map[byte]);
        out.write_byte(' ');
    }
    out.end_line();
}

void print_sequences(OutStream& out, const std::array<std::string_view, 6>& sequences) {
    for (std::size_t j = 0; j < sequences.size(); ++j) {
        out.write_text(sequences[j]);
        out.write_byte(' ');
        out.write_text(letters[j]);
        out.write_text(", ");
    }
    out.end_line();
}

}  // namespace

constexpr ByteMap letter_map_value = with(identity(), letter_pairs);
const ByteMap letter_map = letter_map_value;
const ByteMap control_map = with(letter_map_value, control_pairs);

void translate_row(std::string_view row, const Translation& translation, Row& out) {
    const ByteMap& map = translation.control ? control_map : letter_map;
    const auto* in = reinterpret_cast<const unsigned char*>(row.data());
    unsigned char* to = out.data();
    const std::size_t size = row.size() < Row::capacity ? row.size() : Row::capacity;
    for (std::size_t i = 0; i < size; ++i) to[i] = map[in[i]];
    out.set_size(size);
    // Every VAX sequence starts with "<" and every caret sequence with "^":
    // rows without them need no search.
    if (translation.vax && holds(out, '<')) {
        for (std::size_t j = 0; j < vax_sequences.size(); ++j) {
            replace_all(vax_sequences[j], letters[j], out);
        }
    }
    if (translation.caret && holds(out, '^')) {
        for (std::size_t j = 0; j < caret_sequences.size(); ++j) {
            replace_all(caret_sequences[j], letters[j], out);
        }
    }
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

}  // namespace nordtext::liftnord
