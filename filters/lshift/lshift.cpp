#include "filters/lshift/lshift.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "support/row.h"

namespace nordtext {

ShiftedRow shift_row(std::string_view row, int margin) {
    const int effective_margin = std::clamp(margin, -widest_left_margin, widest_left_margin);
    if (effective_margin < 0) {
        row.remove_prefix(std::min(row.size(), static_cast<std::size_t>(-effective_margin)));
        return {0, row};
    }
    const auto blanks = static_cast<std::size_t>(effective_margin);
    return {blanks, row.substr(0, Row::capacity - blanks)};
}

std::size_t longest_whole_row(int margin) {
    const int blanks = std::clamp(margin, 0, widest_left_margin);
    return Row::capacity - static_cast<std::size_t>(blanks);
}

void write_shifted_row(std::string_view row, int margin, OutStream& out) {
    const ShiftedRow shifted = shift_row(row, margin);
    out.write_repeated(shifted.blanks, ' ');
    out.write_row(shifted.text);
}

namespace {

/// Strips `strip` bytes from the start of each plain row, a byte at a time
/// through a block of its own: for short rows, where a search and a write
/// for each row would cost more than the bytes.
void strip_short_rows(std::span<const unsigned char> rows, std::size_t strip, OutStream& out) {
    std::array<unsigned char, 4096> block;
    std::size_t used = 0;
    std::size_t column = 0;
    bool line_end = false;  // the last byte was the CR of a row's CR LF
    for (const unsigned char byte : rows) {
        if (line_end) {
            block[used++] = byte;  // its LF
            line_end = false;
            column = 0;
        } else if (byte == '\r') {
            block[used++] = byte;
            line_end = true;
        } else {
            if (column >= strip) block[used++] = byte;
            ++column;
        }
        if (used == block.size()) {
            out.write(block.data(), used);
            used = 0;
        }
    }
    out.write(block.data(), used);
}

/// Blanks to copy from, as many as the widest margin in whole copy steps.
constexpr auto blank_source = [] {
    std::array<unsigned char, (widest_left_margin + copy_step - 1) / copy_step * copy_step> bytes{};
    bytes.fill(' ');
    return bytes;
}();

}  // namespace

std::size_t shift_plain_rows(PlainRowCursor& rows, int margin, OutStream& out) {
    const int effective_margin = std::clamp(margin, -widest_left_margin, widest_left_margin);
    if (effective_margin == 0) {
        rows.take_all();
        out.write(rows.taken().data(), rows.taken().size());
        return rows.taken().size();
    }
    const std::size_t strip =
        effective_margin < 0 ? static_cast<std::size_t>(-effective_margin) : 0;
    const std::size_t blanks =
        effective_margin > 0 ? static_cast<std::size_t>(effective_margin) : 0;
    // The longest row that keeps all its bytes: with the blanks, a row
    // holds no more than Row::capacity.
    const std::size_t whole = longest_whole_row(margin);
    // The row's kept bytes and its own CR LF, copied at once into the
    // buffer when they are all there and it has room to spare; otherwise
    // as any row is written.
    auto shift = [&](unsigned char* row, std::size_t length) {
        if (length <= whole && out.room() > blanks + length + 2 + copy_step) {
            unsigned char* to = out.free_space();
            copy_in_steps(to, blank_source.data(), blanks);
            const std::size_t kept = length - std::min(length, strip);
            copy_in_steps(to + blanks, row + length - kept, kept + 2);
            out.placed(blanks + kept + 2);
            return;
        }
        write_shifted_row(std::string_view(reinterpret_cast<const char*>(row), length), margin,
                          out);
    };
    // Rows within the limit all: each taken as it is, with nothing to check.
    if (strip == 0 && !out.shows_as_utf8() && rows.take_each_row(shift)) {
        return rows.taken().size();
    }
    unsigned char* row;
    std::size_t length;
    bool first = true;
    while (rows.next(row, length)) {
        if (first && strip > 0 && length <= 2) {
            // Rows of a byte or two: no row of its own.
            rows.take_all();
            strip_short_rows(rows.taken(), strip, out);
            return rows.taken().size();
        }
        first = false;
        if (!out.shows_as_utf8()) {
            shift(row, length);
            continue;
        }
        write_shifted_row(std::string_view(reinterpret_cast<const char*>(row), length), margin,
                          out);
    }
    return rows.taken().size();
}

}  // namespace nordtext
