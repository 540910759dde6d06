#include "converters/liftnord/liftnord.h"

#include <cstring>

#include "support/cpu.h"
#include "support/replace.h"

namespace nordtext::liftnord {
namespace {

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

constexpr ByteMap letter_map_value = make_byte_map(letter_pairs);
const ByteMap letter_map = letter_map_value;
const ByteMap control_map = patch_byte_map(letter_map_value, control_pairs);

namespace {

/// Copies `size` bytes through the map (`to` may be `in`). Most text holds none of the bytes
/// the maps change (those that OR 0x20 makes { | or }, and with the control
/// map those below 26): sixteen bytes at a time are tested and copied as
/// they are when none is there.
void copy_through_map(const unsigned char* in, std::size_t size, bool control, unsigned char* to) {
    const ByteMap& map = control ? control_map : letter_map;
    std::size_t i = 0;
#if defined(NORDTEXT_SSE2_FORMS)
    const __m128i case_bit = _mm_set1_epi8(0x20);
    const __m128i first_letter = _mm_set1_epi8(123);
    const __m128i letters_span = _mm_set1_epi8(2);
    const __m128i last_control = _mm_set1_epi8(control ? 25 : -1);
    const __m128i no_control = _mm_set1_epi8(control ? 0 : -1);
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
        // Unsigned x <= y as min(x, y) == x.
        __m128i off = _mm_sub_epi8(_mm_or_si128(v, case_bit), first_letter);
        __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(off, letters_span), off);
        __m128i low =
            _mm_andnot_si128(no_control, _mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v));
        if (_mm_movemask_epi8(_mm_or_si128(letter, low)) != 0) {
            // Each changed byte put in, sixteen places at a time.
            __m128i result = v;
            auto put = [&](const BytePair& pair) {
                __m128i at = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(pair.from)));
                result = _mm_or_si128(_mm_andnot_si128(at, result),
                                      _mm_and_si128(at, _mm_set1_epi8(static_cast<char>(pair.to))));
            };
            for (const BytePair& pair : letter_pairs) put(pair);
            if (control) {
                for (const BytePair& pair : control_pairs) put(pair);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), result);
        }
    }
#endif
    for (; i < size; ++i) to[i] = map[in[i]];
}

}  // namespace

void translate_row(std::string_view row, const Translation& translation, Row& out) {
    const std::size_t size = row.size() < Row::capacity ? row.size() : Row::capacity;
    copy_through_map(reinterpret_cast<const unsigned char*>(row.data()), size, translation.control,
                     out.data());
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

void translate_bytes(unsigned char* bytes, std::size_t size, bool control) {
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

}  // namespace nordtext::liftnord
