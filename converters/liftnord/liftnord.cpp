#include "converters/liftnord/liftnord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernels/byte_maps.h"
#include "kernels/control_map_copy.h"
#include "support/replace.h"

namespace nordtext::liftnord {
namespace {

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

/// Copies `size` bytes through the map (`to` may be `in`): the letter map
/// is NORD8's, with its kernel; the control map has one of its own.
void copy_through_map(const unsigned char* in, std::size_t size, bool control, unsigned char* to) {
    if (control) return copy_through_control_map(in, size, to);
    if (to != in && size != 0) std::memcpy(to, in, size);
    translate_nord8(to, size);
}

}  // namespace

namespace {

/// True when `start` begins every sequence and stands nowhere else in any
/// of them: then two occurrences never overlap, of one sequence or of two.
constexpr bool starts_only(const std::array<std::string_view, 6>& sequences, char start) {
    for (std::string_view sequence : sequences) {
        if (sequence.empty() || sequence[0] != start) return false;
        if (sequence.substr(1).find(start) != std::string_view::npos) return false;
    }
    return true;
}

static_assert(starts_only(vax_sequences, '<') && starts_only(caret_sequences, '^'));

/// The bytes of each sequence after its start, as one number, for
/// sequences of `length` bytes.
template <std::size_t length>
constexpr std::array<std::uint64_t, 6> keys_of(const std::array<std::string_view, 6>& sequences) {
    std::array<std::uint64_t, 6> keys{};
    for (std::size_t j = 0; j < sequences.size(); ++j) {
        for (std::size_t k = 1; k < length; ++k) {
            keys[j] |= std::uint64_t{static_cast<unsigned char>(sequences[j][k])} << (8 * (k - 1));
        }
    }
    return keys;
}

/// The letter of the sequence of `length` bytes at `at` whose start is
/// already known, or 0 when there is none.
template <std::size_t length>
unsigned char letter_at(const unsigned char* at, const std::array<std::uint64_t, 6>& keys) {
    std::uint64_t key = 0;
    for (std::size_t k = 1; k < length; ++k) key |= std::uint64_t{at[k]} << (8 * (k - 1));
    for (std::size_t j = 0; j < keys.size(); ++j) {
        if (keys[j] == key) return static_cast<unsigned char>(letters[j][0]);
    }
    return 0;
}

constexpr std::array<std::uint64_t, 6> vax_keys = keys_of<5>(vax_sequences);
constexpr std::array<std::uint64_t, 6> caret_keys = keys_of<2>(caret_sequences);

/// Replaces every occurrence of each sequence (all `length` bytes long) by
/// its letter in one pass. The occurrences never overlap and a letter
/// (above 127) is never part of a sequence, so this is what replacing
/// sequence after sequence gives, for a row without a byte 0 (the
/// placeholder of replace_all).
template <std::size_t length>
void replace_sequences(const std::array<std::uint64_t, 6>& keys, char start, Row& row) {
    static_assert(length >= 2 && length <= 9);
    unsigned char* bytes = row.data();
    const std::size_t size = row.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c == static_cast<unsigned char>(start) && size - i >= length) {
            if (const unsigned char letter = letter_at<length>(bytes + i, keys); letter != 0) {
                bytes[kept++] = letter;
                i += length;
                continue;
            }
        }
        bytes[kept++] = c;
        ++i;
    }
    row.set_size(kept);
}

template <std::size_t length>
void replace_each(const std::array<std::string_view, 6>& sequences,
                  const std::array<std::uint64_t, 6>& keys, char start, Row& row) {
    if (!holds(row, '\0')) return replace_sequences<length>(keys, start, row);
    for (std::size_t j = 0; j < sequences.size(); ++j) replace_all(sequences[j], letters[j], row);
}

constexpr bool all_of_length(const std::array<std::string_view, 6>& sequences, std::size_t n) {
    for (std::string_view sequence : sequences) {
        if (sequence.size() != n) return false;
    }
    return true;
}

static_assert(all_of_length(vax_sequences, 5) && all_of_length(caret_sequences, 2));

}  // namespace

std::size_t map_and_replace(const unsigned char* in, std::size_t size, bool to_line_end,
                            const Translation& translation, Row& out, bool& starts) {
    // The bytes that need more than the map: a line end, a byte 0 and the
    // starts of sequences.
    static constexpr std::array<bool, 256> special = [] {
        std::array<bool, 256> marked{};
        marked['\r'] = marked[0] = marked['<'] = marked['^'] = true;
        return marked;
    }();
    const ByteMap& map = translation.control ? control_map : letter_map;
    // In locals: the bytes written could otherwise be the switches, for all
    // the compiler knows.
    const bool vax = translation.vax;
    const bool caret = translation.caret;
    unsigned char* bytes = out.data();
    std::size_t kept = 0;
    bool started = false;
    std::size_t i = 0;
    for (; i < size; ++i) {
        const unsigned char c = in[i];
        if (special[c]) {
            // The starts of sequences first: in rows made of them they are
            // nearly every special byte.
            if (c == '<') {
                if (vax) {
                    started = true;
                    if (size - i >= 5) {
                        if (const unsigned char letter = letter_at<5>(in + i, vax_keys);
                            letter != 0) {
                            bytes[kept++] = letter;
                            i += 4;
                            continue;
                        }
                    }
                }
            } else if (c == '^') {
                if (caret) {
                    started = true;
                    if (size - i >= 2) {
                        if (const unsigned char letter = letter_at<2>(in + i, caret_keys);
                            letter != 0) {
                            bytes[kept++] = letter;
                            i += 1;
                            continue;
                        }
                    }
                }
            } else if (c == 0) {
                return npos;
            } else if (to_line_end) {
                break;  // the CR of the line end
            }
        }
        bytes[kept++] = map[c];
    }
    starts = started;
    out.set_size(kept);
    return i;
}

void translate_row(std::string_view row, const Translation& translation, Row& out) {
    const std::size_t size = row.size() < Row::capacity ? row.size() : Row::capacity;
    // Rows come here mostly because they hold a sequence: with both kinds
    // asked for, the one pass looks for them itself.
    if (bool starts = false; translation.vax && translation.caret &&
                             map_and_replace(reinterpret_cast<const unsigned char*>(row.data()),
                                             size, false, translation, out, starts) != npos) {
        return;
    }
    copy_through_map(reinterpret_cast<const unsigned char*>(row.data()), size, translation.control,
                     out.data());
    out.set_size(size);
    // Every VAX sequence starts with "<" and every caret sequence with "^":
    // rows without them need no search.
    if (translation.vax && holds(out, '<')) replace_each<5>(vax_sequences, vax_keys, '<', out);
    if (translation.caret && holds(out, '^'))
        replace_each<2>(caret_sequences, caret_keys, '^', out);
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
