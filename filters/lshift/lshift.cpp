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

}  // namespace

std::size_t shift_plain_rows(std::span<const unsigned char> rows, int margin, OutStream& out) {
    const int effective_margin = std::clamp(margin, -widest_left_margin, widest_left_margin);
    if (effective_margin == 0) {
        out.write(rows.data(), rows.size());
        return rows.size();
    }
    if (effective_margin < 0 && rows.size() >= 2 && rows[0] != '\r' &&
        (rows[1] == '\r' || (rows.size() > 2 && rows[2] == '\r'))) {
        // Rows of a byte or two: no row of its own.
        strip_short_rows(rows, static_cast<std::size_t>(-effective_margin), out);
        return rows.size();
    }
    const unsigned char* row = rows.data();
    const unsigned char* const end = row + rows.size();
    while (row < end) {
        // Plain rows hold no CR but the one of their line end.
        const auto* cr = static_cast<const unsigned char*>(std::memchr(row, '\r', end - row));
        write_shifted_row(std::string_view(reinterpret_cast<const char*>(row),
                                           static_cast<std::size_t>(cr - row)),
                          margin, out);
        row = cr + 2;
    }
    return rows.size();
}

}  // namespace nordtext
