#include "converters/bksweep/row_filters.h"

#include <cstddef>
#include <cstring>

#include "kernels/noise_finder.h"

namespace nordtext {

void sweep_backspaces(Row& row) {
    if (std::memchr(row.data(), 8, row.size()) == nullptr) return;
    // The write position never passes the read position, so the output can
    // be built over the row itself.
    unsigned char* bytes = row.data();
    const std::size_t size = row.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        if (c != 8) {
            bytes[kept++] = c;
        } else if (kept > 0) {
            --kept;
        }
    }
    row.set_size(kept);
}

void delete_all(std::string_view pattern, Row& row) {
    const std::size_t n = pattern.size();
    if (n == 0 || row.size() < n) return;
    // Builds the result from left to right over the row itself, removing an
    // occurrence as soon as its last byte is written. The bytes written
    // before hold no occurrence, so the first one to complete is the
    // leftmost of the row as it then stands: the same removals, in the same
    // order, as searching again from the start after each one.
    unsigned char* bytes = row.data();
    const std::size_t size = row.size();
    const unsigned char last = static_cast<unsigned char>(pattern.back());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        bytes[kept++] = c;
        if (c == last && kept >= n && std::memcmp(bytes + kept - n, pattern.data(), n) == 0) {
            kept -= n;
        }
    }
    row.set_size(kept);
}

void filter_noise(Row& row) {
    unsigned char* bytes = row.data();
    row.set_size(keep_clean(bytes, row.size()));
    if (!holds_noise_string(bytes, row.size())) return;
    for (std::string_view noise : noise_strings) delete_all(noise, row);
}

}  // namespace nordtext
