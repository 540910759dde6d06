#include "converters/bksweep/row_filters.h"

#include <cstddef>
#include <cstring>
#include <string_view>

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
    if (find_noise_string(bytes, row.size()) == row.size()) return;
    for (std::string_view noise : noise_strings) delete_all(noise, row);
}

std::size_t filter_noise_in_rows(std::span<unsigned char> rows) {
    if (rows.empty()) return 0;
    unsigned char* bytes = rows.data();
    // The character pass treats each byte on its own: over the whole
    // stretch at once, with the line ends kept, it gives each row as it
    // would on its own.
    const std::size_t size = keep_clean_rows(bytes, rows.size());
    // Then the rows that hold a noise string go through the whole filter,
    // whose character pass finds nothing more to drop, and the rest moves
    // down over what it removed. No noise string holds a CR or an LF, so
    // each lies inside a row.
    std::size_t written = 0;  // the rows in front of this are done
    std::size_t from = 0;     // the bytes from here on are not yet looked at
    Row row;
    for (;;) {
        const std::size_t found = from + find_noise_string(bytes + from, size - from);
        if (found == size) break;
        // The row holding it starts after the CR LF in front of it and ends
        // at its own CR.
        const auto* cr_before =
            static_cast<const unsigned char*>(::memrchr(bytes + from, '\r', found - from));
        const std::size_t start =
            cr_before == nullptr ? from : static_cast<std::size_t>(cr_before - bytes) + 2;
        const std::size_t end = static_cast<std::size_t>(
            static_cast<const unsigned char*>(std::memchr(bytes + found, '\r', size - found)) -
            bytes);
        std::memmove(bytes + written, bytes + from, start - from);
        written += start - from;
        row.assign(std::string_view(reinterpret_cast<const char*>(bytes + start), end - start));
        filter_noise(row);
        std::memcpy(bytes + written, row.data(), row.size());
        written += row.size();
        from = end;
    }
    std::memmove(bytes + written, bytes + from, size - from);
    return written + (size - from);
}

}  // namespace nordtext
