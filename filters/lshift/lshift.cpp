#include "filters/lshift/lshift.h"

#include <algorithm>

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

}  // namespace nordtext
