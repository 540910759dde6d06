#include "converters/bksweep/bksweep.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "converters/bksweep/backspace_sweep.h"
#include "converters/bksweep/noise_finder.h"

namespace nordtext {

void sweep_backspaces(Row& row) {
    row.set_size(sweep_backspaces(row.data(), row.size()));
}

std::size_t sweep_backspaces(unsigned char* bytes, std::size_t size) {
    static SweepBackspaces* const fastest_form = fastest(sweep_backspaces_forms);
    return fastest_form(bytes, size);
}

void delete_all(std::string_view pattern, Row& row) {
    row.set_size(delete_all(pattern, row.data(), row.size()));
}

std::size_t delete_all(std::string_view pattern, unsigned char* bytes, std::size_t size) {
    const std::size_t n = pattern.size();
    if (n == 0 || size < n) return size;
    // Builds the result from left to right over the bytes themselves,
    // removing an occurrence as soon as its last byte is written. The bytes
    // written before hold no occurrence, so the first one to complete is the
    // leftmost of the bytes as they then stand: the same removals, in the
    // same order, as searching again from the start after each one.
    const unsigned char last = static_cast<unsigned char>(pattern.back());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        bytes[kept++] = c;
        if (c == last && kept >= n && std::memcmp(bytes + kept - n, pattern.data(), n) == 0) {
            kept -= n;
        }
    }
    return kept;
}

void filter_noise(Row& row) {
    row.set_size(filter_noise(row.data(), row.size()));
}

std::size_t filter_noise(unsigned char* bytes, std::size_t size) {
    size = keep_clean(bytes, size);
    if (find_noise_string(bytes, size) == size) return size;
    for (std::string_view noise : noise_strings) size = delete_all(noise, bytes, size);
    return size;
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
        const std::size_t length = filter_noise(bytes + start, end - start);
        std::memmove(bytes + written, bytes + from, start + length - from);
        written += start + length - from;
        from = end;
    }
    std::memmove(bytes + written, bytes + from, size - from);
    return written + (size - from);
}

// Rows without a backspace come out as they went in, or, with "/n", the
// noise filter goes over them all at once. Rows with one, one after
// another, are each swept (and filtered) where they stand and move down;
// the first row without one ends the run, so that the rows after it go the
// fast way again.
TranslatedRows sweep_plain_rows(std::span<unsigned char> rows, bool noise) {
    std::size_t size = rows.size();
    if (const void* found = std::memchr(rows.data(), '\b', size)) {
        size = whole_rows_before(
            rows, static_cast<std::size_t>(static_cast<const unsigned char*>(found) - rows.data()));
    }
    if (size > 0) return {size, noise ? filter_noise_in_rows(rows.first(size)) : size};
    TranslatedRows done;
    for (bool swept = true; swept && done.taken < rows.size();) {
        unsigned char* row = rows.data() + done.taken;
        // Plain rows hold no CR but the one of their line end.
        const auto length = static_cast<std::size_t>(
            static_cast<unsigned char*>(std::memchr(row, '\r', rows.size() - done.taken)) - row);
        std::size_t kept = sweep_backspaces(row, length);
        swept = kept < length;
        if (noise) kept = filter_noise(row, kept);
        std::memmove(rows.data() + done.written, row, kept);
        done.written += kept;
        rows[done.written++] = '\r';
        rows[done.written++] = '\n';
        done.taken += length + 2;
    }
    return done;
}

}  // namespace nordtext
