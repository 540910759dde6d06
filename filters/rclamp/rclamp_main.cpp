// RCLAMP: imposes a right margin on every row of standard input, cutting,
// wrapping or padding.

#include <array>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/rclamp/rclamp.h"

namespace nordtext {
namespace {

constexpr std::array<std::string_view, 17> help_text = {
    "RCLAMP is a true filter for imposing a right margin on the output from a",
    "text file.",
    "",
    "Usage: RCLAMP RightMarginPosition [PadCharAscii] [/p(ad)] [/w(rap)]",
    "",
    "E.g. if you have a source text file source.txt, and want have a right margin",
    "at column 68 without padding and wrapping, apply",
    "     TYPE SOURCE.TXT | RCLAMP 68",
    "       or",
    "     RCLAMP 68 < SOURCE.TXT",
    "To direct the output to the printer with the right margin at 72, with",
    "wrapping, without padding, apply",
    "     TYPE SOURCE.TXT | RCLAMP 72 /w > PRN",
    "",
    "Advanced usage: You can combine RCLAMP and LSHIFT to extract columns of text",
    "from a text file. E.g. for extracting the columns 3-10 from source.txt apply",
    "     TYPE SOURCE.TXT | RCLAMP 10 | LSHIFT -2",
};

constexpr FilterHelp help{"RCLAMP", "1.1", "16-Aug-89", BannerVariant::standard, 0, 0, help_text};

/// The exit code after any error in the arguments, its message written.
constexpr int argument_error_exit_code = 1;

int rclamp(FilterRun& run) {
    // The first word alone decides whether help is wanted.
    if (run.words.empty() || is_help_word(run.words[0])) {
        print_filter_help(run.out, help);
        return help_exit_code(run.words.empty() ? HelpReason::missing_argument : HelpReason::asked);
    }
    // Numbers are checked before switches, so a bad number is reported
    // even when a switch is bad too.
    ClampSettings settings;
    if (!parse_margin_and_pad(run.out, run.words, settings)) return argument_error_exit_code;
    if (!parse_switches(run.out, run.words, settings)) return argument_error_exit_code;

    // Without wrapping every row is cut at the margin (248 at most): the
    // bytes reading drops beyond 255 would not have been written anyway.
    if (!settings.wrap_rows) run.cuts_on_reading_lose_nothing();
    run.open_filter_streams(row_input_size, row_buffer_size);
    auto write_row = [&](std::string_view row, OutStream& out) {
        write_clamped_row(row, settings, out);
    };
    if (settings.pad_rows) {
        for_each_row(run, write_row);
    } else {
        for_each_row(
            run, PlainRows{},
            [&](PlainRowCursor& rows, OutStream& out) {
                return clamp_plain_rows(rows, settings, out);
            },
            write_row);
    }
    return 0;
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::rclamp);
}
