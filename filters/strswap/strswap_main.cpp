// STRSWAP: replaces every occurrence of one string by another in each row
// of standard input.

#include <array>
#include <string>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/strswap/strswap.h"
#include "support/replace.h"

namespace nordtext {
namespace {

constexpr std::array<std::string_view, 9> help_text = {
    "STRSWAP is a true filter for substituting a string of a text file with another",
    "string. E.g. if you have a source text file source.txt and want to alter",
    "every occurrence of the word \"home\" to \"domicile\" apply",
    "     TYPE SOURCE.TXT | STRSWAP home domicile",
    "          or",
    "     STRSWAP home domicile < SOURCE.TXT",
    "",
    "Also more complicated pipes are possible such as",
    "     TYPE SOURCE.TXT | STRSWAP home domicile | STRSWAP pc PC | MORE",
};

constexpr FilterHelp help{"STRSWAP", "1.2", "16-Aug-88", BannerVariant::standard, 0, 8, help_text};

int strswap(FilterRun& run) {
    if (run.asks_for_help()) {
        print_filter_help(run.out, help);
        return help_exit_code(run.words.empty() ? HelpReason::missing_argument : HelpReason::asked);
    }
    // One word is both the search and the replacement string; words after
    // the second are ignored.
    const std::string search = run.words[0];
    // With a single word the replacement equals the search, so "STRSWAP pc" writes every row as it
    // came.
    const std::string replacement = run.words.size() >= 2 ? run.words[1] : run.words[0];

    run.open_filter_streams(row_input_size, row_buffer_size);
    // Declared outside the row callback so that one Row is reused for every row replace_all
    // rewrites.
    Row replaced;
    for_each_row(
        run, PlainRows{.limit = plain_row_limit(search, replacement)},
        [&](PlainRowCursor& rows, OutStream& out) {
            rows.take_all();
            // Passing holds_no_byte_zero lets swap_plain_rows skip its own search for a byte 0.
            return swap_plain_rows(rows.taken(), search, replacement, out,
                                   rows.holds_no_byte_zero());
        },
        [&](std::string_view row, OutStream& out) {
            // On a true result the rewritten row goes out and its lost_bytes() is returned;
            // otherwise the row is written unchanged and false returned.
            if (replace_all(search, replacement, row, replaced)) {
                out.write_row(replaced);
                return replaced.lost_bytes();
            }
            out.write_row(row);
            return false;
        });
    return 0;
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    // run_filter receives both the help and strswap.
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::strswap);
}
