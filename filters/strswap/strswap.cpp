#include "filters/strswap/strswap.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kernels/text_search.h"
#include "support/replace.h"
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
    unsigned char* const bytes = rows.data();
    const std::size_t size = rows.size();
    if (search.find('\r') != std::string_view::npos) {
        // A row holds no CR: the word occurs in none of them.
        out.write(bytes, size);
        return size;
    }
    // An occurrence cannot cross a line end, as it would hold its CR; but a
    // word that starts with an LF may start at the LF of a line end, which
    // belongs to the line end and not to a row.
    const bool may_start_at_line_end = search.front() == line_feed;
    const bool same_length = replacement.size() == search.size();

    // The first byte 0 at or after `from`, or size when none.
    auto zero_from = [&](std::size_t from) {
        const void* zero = std::memchr(bytes + from, 0, size - from);
        return zero == nullptr
                   ? size
                   : static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes);
    };
    // The first CR in [from, to), or `to` when none.
    auto carriage_return_in = [&](std::size_t from, std::size_t to) {
        const void* cr = std::memchr(bytes + from, carriage_return, to - from);
        return cr == nullptr
                   ? to
                   : static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - bytes);
    };

    std::array<std::size_t, 512> found;
    Row replaced_row;
    std::size_t zero = holds_no_byte_zero ? size : zero_from(0);
    std::size_t written = 0;   // the rows' bytes up to here are out
    std::size_t look = 0;      // the next search starts here
    std::size_t replaced = 0;  // the end of the last occurrence replaced
    // Occurrences asked for at once: after a row step, few, since the next
    // row may need one too; twice as many each time all of them are used.
    std::size_t batch = found.size();
    for (;;) {
        const std::size_t count =
            find_all(std::string_view(reinterpret_cast<const char*>(bytes) + look, size - look),
                     search, found.data(), batch);
        std::size_t resume = 0;
        std::size_t k = 0;
        if (!may_start_at_line_end && zero == size) {
            // The common case: no occurrence can start at a line end, and
            // no byte 0 is ahead. Each occurrence is replaced as it is.
            if (same_length) {
                for (; k < count; ++k) copy_short(bytes + look + found[k], replacement);
            } else {
                for (; k < count; ++k) {
                    const std::size_t at = look + found[k];
                    out.write(bytes + written, at - written);
                    out.write_text(replacement);
                    written = at + search.size();
                }
            }
        }
        for (; k < count; ++k) {
            const std::size_t at = look + found[k];
            const std::size_t after = at + search.size();
            // The byte in front of an occurrence right after a replaced one
            // was that occurrence's, which held no CR.
            if (may_start_at_line_end && at > 0 && at != replaced &&
                bytes[at - 1] == carriage_return) {
                resume = at + 1;
                break;
            }
            // A byte 0 in the occurrence's row: the first byte 0 from the
            // row's start on is in front of the occurrence with no CR
            // between, or after it before the row's CR.
            while (zero < at) {
                const std::size_t cr = carriage_return_in(zero, at);
                if (cr == at) break;
                zero = zero_from(cr);
            }
            if (zero < at || (zero < size && carriage_return_in(after, zero) == zero)) {
                // The row goes through the row step, which replaces its bytes
                // 0 too. No occurrence in front in it was replaced: this is
                // its first.
                const void* cr_before = ::memrchr(bytes + written, carriage_return, at - written);
                const std::size_t start =
                    cr_before == nullptr
                        ? written
                        : static_cast<std::size_t>(static_cast<const unsigned char*>(cr_before) -
                                                   bytes) +
                              2;
                const std::size_t end = carriage_return_in(after, size);
                out.write(bytes + written, start - written);
                const std::string_view row(reinterpret_cast<const char*>(bytes + start),
                                           end - start);
                replace_all(search, replacement, row, replaced_row);
                // Its bytes 0 made it longer than a row: the stretch ends in
                // front of it, and the row step, which reports a cut row,
                // takes it.
                if (replaced_row.lost_bytes()) return start;
                out.write_row(replaced_row);
                written = end + 2;
                resume = written;
                batch = 1;
                if (zero < resume) zero = zero_from(resume);
                break;
            }
            if (same_length) {
                // Changed in place, and written with the rest at once.
                copy_short(bytes + at, replacement);
            } else {
                out.write(bytes + written, at - written);
                out.write_text(replacement);
                written = after;
            }
            replaced = after;
        }
        if (resume > 0) {
            look = resume;
        } else if (count == batch) {
            look += found[count - 1] + search.size();
            batch = std::min(2 * batch, found.size());
        } else {
            break;
        }
    }
    out.write(bytes + written, size - written);
    return size;
}

}  // namespace nordtext
