// LSHIFT: puts a left margin of blanks in front of every row of standard
// input, or strips bytes from the start of every row.

#include <algorithm>
#include <array>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/lshift/lshift.h"
#include "support/number.h"

namespace nordtext {
namespace {

constexpr std::array<std::string_view, 14> help_text = {
    "LSHIFT is a true filter for inserting a left margin to a text file.",
    "",
    "E.g. if you have a source text file source.txt, and want have a left margin of",
    "8 characters wide, apply",
    "     TYPE SOURCE.TXT | LSHIFT 8",
    "       or",
    "     LSHIFT 8 < SOURCE.TXT",
    "",
    "This filter is particularly useful when directing a file to the printer,",
    "e.g.",
    "     TYPE SOURCE.TXT | LSHIFT 8 > PRN",
    "",
    "A negative margin can be used to strip characters from the beginning of the",
    "lines.",
};

constexpr FilterHelp help{"LSHIFT", "1.2", "16-Aug-89", BannerVariant::standard, 0, 3, help_text};

/// The exit code after a margin that is not a number.
constexpr int argument_error_exit_code = 1;

int lshift(FilterRun& run) {
    if (run.asks_for_help()) {
        print_filter_help(run.out, help);
        return help_exit_code(run.words.empty() ? HelpReason::missing_argument : HelpReason::asked);
    }
    // Only the first word is the margin; the others are ignored.
    NumberValue margin = parse_value(run.out, run.words[0]);
    if (!margin.ok) return argument_error_exit_code;

    run.open_filter_streams(row_input_size, row_buffer_size);
    // The whole number is limited, not its low 16 bits. A row the margin
    // pushes beyond 255 bytes goes row by row, where its cut is noted.
    for_each_row(
        run, PlainRows{.limit = std::min(Row::capacity - 1, longest_whole_row(margin.full_value))},
        [&](PlainRowCursor& rows, OutStream& out) {
            return shift_plain_rows(rows, margin.full_value, out);
        },
        [&](std::string_view row, OutStream& out) {
            write_shifted_row(row, margin.full_value, out);
            return row.size() > longest_whole_row(margin.full_value);
        });
    return 0;
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::lshift);
}
