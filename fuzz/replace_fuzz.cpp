// replace_all, in place and from a source row (STRSWAP's row step), against
// the two-pass placeholder substitution, on every input where that form
// ends: search and replacement free of byte 0 (as command-line words and
// LIFTNORD's sequences always are). Other inputs still run, for the
// sanitizers. STRSWAP's stretch of plain rows against replace_all() row by
// row, for every pair of words a command line can give (any bytes but 0,
// CR and LF included), with bytes 0 and LFs in the rows. And the search under it, find_all in each
// of its forms, against repeated std::string::find, on a buffer of the row's exact size.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filters/strswap/strswap.h"
#include "fuzz/capture.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "kernels/text_search.h"
#include "support/replace.h"
#include "support/row.h"

namespace nordtext::fuzz {
namespace {

/// Few distinct bytes, so that occurrences, overlaps and placeholders are
/// common.
std::string with_small_alphabet(std::string text) {
    static constexpr char alphabet[] = {'a', 'a', 'a', 'b', 'b', 'c', '\0', '\n', '\r'};
    for (char& c : text) c = alphabet[static_cast<unsigned char>(c) % sizeof alphabet];
    return text;
}

std::string without_zeros(std::string text) {
    for (char& c : text) {
        if (c == '\0') c = 'a';
    }
    return text;
}

/// STRSWAP's stretch of plain rows against replace_all() row by row: the
/// rows cut from `text` at each 'c' (each within the plain limit, a CR in
/// them made an 'r'), CR LF after each.
void check_plain_rows(const std::string& search, const std::string& replacement,
                      const std::string& text, std::size_t buffer_size) {
    if (search.empty() || search.find('\0') != std::string::npos ||
        replacement.find('\0') != std::string::npos) {
        return;  // a command word is never empty and cannot hold a byte 0
    }
    const std::size_t limit = plain_row_limit(search, replacement);
    std::string stretch;
    std::string expected;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('c', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, std::min(end - start, limit));
        for (char& c : row) {
            if (c == '\r') c = 'r';
        }
        stretch += row + "\r\n";
        Row replaced;
        expected +=
            (replace_all(search, replacement, row, replaced) ? std::string(replaced.view()) : row) +
            "\r\n";
        start = end + 1;
    }
    static Capture capture;
    std::vector<unsigned char> bytes(stretch.begin(), stretch.end());
    std::size_t handled = 0;
    {
        OutStream out(capture.fd(), buffer_size, false);
        handled = swap_plain_rows(bytes, search, replacement, out,
                                  stretch.find('\0') == std::string::npos);
        out.flush();
    }
    const std::string where = " (search " + shown(search) + ", replacement " + shown(replacement) +
                              ", rows " + shown(stretch) + ")";
    check_bytes("swap_plain_rows" + where, expected, capture.contents());
    check_value("swap_plain_rows: rows handled" + where, stretch.size(), handled);
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    std::string search = input.text(setup & 0x10 ? 300 : 8);
    std::string replacement = input.text(setup & 0x20 ? 300 : 8);
    std::string row = input.bytes(Row::capacity);
    if (setup & 1) {
        search = with_small_alphabet(search);
        replacement = with_small_alphabet(replacement);
        row = with_small_alphabet(row);
    }
    if (!(setup & 2)) {
        search = without_zeros(search);
        replacement = without_zeros(replacement);
    }
    if (setup & 4) {
        // A row made to hold the search text, often more than once.
        std::string built;
        for (char c : row) {
            if (built.size() >= Row::capacity) break;
            built += (static_cast<unsigned char>(c) & 3) == 0 ? search : std::string(1, c);
        }
        row = built.substr(0, Row::capacity);
    }

    std::vector<std::size_t> occurrences;
    if (!search.empty()) {
        for (std::size_t at = row.find(search); at != std::string::npos;
             at = row.find(search, at + search.size())) {
            occurrences.push_back(at);
        }
    }
    const std::size_t most = setup & 8 ? 2 : 256;
    if (occurrences.size() > most) occurrences.resize(most);
    std::unique_ptr<char[]> exact(new char[row.size()]);
    std::memcpy(exact.get(), row.data(), row.size());
    for_each_form("find_all", find_all_forms, [&](const KernelForm<FindAll>& form) {
        std::vector<std::size_t> positions(most);
        positions.resize(form.function(std::string_view(exact.get(), row.size()), search,
                                       positions.data(), most));
        if (positions != occurrences) {
            fail("find_all (" + std::string(form.name) + ") of " + shown(search) + " in " +
                     shown(row),
                 std::to_string(occurrences.size()) + " occurrences",
                 std::to_string(positions.size()) + " positions");
        }
    });

    Row in_place(row);
    replace_all(search, replacement, in_place);
    Row result(std::string_view("untouched"));
    const bool found = replace_all(search, replacement, row, result);

    check_plain_rows(search, replacement, row, setup & 8 ? 4096 : 1 + (setup >> 6));

    if (!model::two_pass_replace_ends(search, replacement)) return;
    const std::string expected = model::replace_all(search, replacement, row);
    const std::string where = " (search " + shown(search) + ", replacement " + shown(replacement) +
                              ", row " + shown(row) + ")";
    check_bytes("replace_all in place" + where, expected, in_place.view());
    const bool occurs = !search.empty() && row.find(search) != std::string::npos;
    check_value("replace_all: found" + where, occurs, found);
    check_bytes("replace_all from a source" + where, occurs ? expected : "untouched",
                result.view());
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
