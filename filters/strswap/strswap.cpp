#include "filters/strswap/strswap.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kernels/text_search.h"
#include "support/row.h"

namespace nordtext {

std::size_t plain_row_limit(std::string_view search, std::string_view replacement) {
    constexpr std::size_t longest = Row::capacity - 1;
    if (search.empty() || replacement.size() <= search.size()) return longest;
    // A row of n bytes holds at most n / |search| occurrences.
    return std::min(longest, Row::capacity * search.size() / replacement.size());
}

namespace {

/// Copies `text` to `to`: a short text as two fixed-size pieces that may
/// overlap, cheaper than a library call for each of many short words.
inline void copy_short(unsigned char* to, std::string_view text) {
    const std::size_t n = text.size();
    const char* from = text.data();
    if (n >= 4 && n <= 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n > 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        std::memcpy(to, from, n);
    }
}

}  // namespace

std::size_t swap_plain_rows(std::span<unsigned char> rows, std::string_view search,
                            std::string_view replacement, OutStream& out, bool holds_no_byte_zero) {
    std::size_t size = rows.size();
    if (const void* zero = holds_no_byte_zero ? nullptr : std::memchr(rows.data(), 0, size)) {
        // Plain rows hold no CR but their line ends: the row with the byte 0
        // starts after the last CR LF in front of it.
        const auto at =
            static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - rows.data());
        const void* cr = ::memrchr(rows.data(), '\r', at);
        size =
            cr == nullptr
                ? 0
                : static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - rows.data()) + 2;
    }
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(rows.data()), size);
    const bool same_length = replacement.size() == search.size();
    // The occurrences never cross a line end: no command word holds a CR.
    std::array<std::size_t, 512> found;
    std::size_t written = 0;  // the rows' bytes up to here are out
    std::size_t look = 0;     // the next search starts here
    for (;;) {
        const std::size_t count = find_all(text.substr(look), search, found.data(), found.size());
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = look + found[k];
            if (same_length) {
                // Changed in place, and written with the rest at once.
                copy_short(rows.data() + at, replacement);
            } else {
                out.write(rows.data() + written, at - written);
                out.write_text(replacement);
                written = at + search.size();
            }
        }
        if (count < found.size()) break;
        look += found[count - 1] + search.size();
    }
    out.write(rows.data() + written, size - written);
    return size;
}

}  // namespace nordtext
