#include "filters/lshift/lshift.h"

#include <algorithm>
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

std::size_t shift_plain_rows(std::span<const unsigned char> rows, int margin, OutStream& out) {
    if (std::clamp(margin, -widest_left_margin, widest_left_margin) == 0) {
        out.write(rows.data(), rows.size());
        return rows.size();
    }
    const unsigned char* row = rows.data();
    const unsigned char* const end = row + rows.size();
    while (row < end) {
        // Plain rows hold no CR but the one of their line end.
        const auto* cr = static_cast<const unsigned char*>(std::memchr(row, '\r', end - row));
        const ShiftedRow shifted = shift_row(std::string_view(reinterpret_cast<const char*>(row),
                                                              static_cast<std::size_t>(cr - row)),
                                             margin);
        out.write_repeated(shifted.blanks, ' ');
        out.write_row(shifted.text);
        row = cr + 2;
    }
    return rows.size();
}

}  // namespace nordtext
