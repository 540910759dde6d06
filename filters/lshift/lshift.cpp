#include "filters/lshift/lshift.h"

#include <algorithm>

namespace nordtext {

void shift_row(Row& row, int margin) {
    const int effective_margin = std::clamp(margin, -widest_left_margin, widest_left_margin);
    if (effective_margin < 0) {
        row.erase_front(static_cast<std::size_t>(-effective_margin));
    } else if (effective_margin > 0) {
        row.prepend(static_cast<std::size_t>(effective_margin), ' ');
    }
}

}  // namespace nordtext
