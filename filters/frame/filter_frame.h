#pragma once

// What the stream filters share: their two standard streams, the row and
// byte loops, the redirection test, the help screen layout, and the entry
// that turns a failed read or write into the one-line report and exit code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/row.h"
#include "support/streams.h"

namespace nordtext {

enum class BannerVariant { standard, compact };

/// A filter's help screen: its banner, its own text and the empty lines
/// around it.
struct FilterHelp {
    std::string_view title;
    std::string_view version;
    std::string_view date;
    BannerVariant banner;
    int leading_empty_lines;
    int trailing_empty_lines;
    std::span<const std::string_view> text;
};

/// The standard streams and command words of one filter run.
struct FilterRun {
    FilterRun(int argc, const char* const* argv);

    std::vector<std::string> words;
    InStream in;
    OutStream out;

    /// Settles the buffer sizes of both streams before the first byte moves.
    void open_filter_streams(std::size_t input_buffer, std::size_t output_buffer);

    /// False when standard input is the keyboard (a terminal).
    static bool input_is_redirected();

    /// True when the words ask for help the way most filters take it: no
    /// word, or exactly one word that is "?", "/h" or "/H".
    bool asks_for_help() const;

    /// For a filter that cuts every row at a margin within 255 bytes: what
    /// reading cuts from a longer line it would have dropped anyway, so
    /// those rows are not reported.
    void cuts_on_reading_lose_nothing() { report_cuts_on_reading = false; }
    bool report_cuts_on_reading = true;
};

/// Why a help screen is shown, which decides the exit code.
enum class HelpReason {
    /// "?", "/h" or "/H": exit code 0.
    asked,
    /// In place of an argument or of redirected input that is missing: a
    /// help screen is then no output to keep, exit code 1.
    missing_argument,
};

/// The exit code of a help screen shown for `reason`.
int help_exit_code(HelpReason reason);

/// Buffer sizes of the row-mode and byte-mode filters.
inline constexpr std::size_t row_buffer_size = 4096;
/// The row-mode filters read their input in larger blocks: fewer system
/// calls, and nothing a user could see changes with the size (what goes
/// out still goes in blocks of row_buffer_size).
inline constexpr std::size_t row_input_size = 65536;
inline constexpr std::size_t byte_buffer_size = 16384;
/// The output gathered before it goes out into a regular file, in whole
/// blocks of the output buffer's size.
inline constexpr std::size_t gathered_output = 65536;

/// True for the help words "?", "/h" and "/H".
bool is_help_word(std::string_view word);

/// Writes 78 "=" characters, with or without a line end.
void print_rule_line(OutStream& out, bool end_line);

/// Writes the help screen in the common layout.
void print_filter_help(OutStream& out, const FilterHelp& help);

/// Runs a filter's body and returns the exit code. The body returns its own
/// exit code; a failed read or write on a standard stream ends it early with
/// a one-line report on standard output, and the error number is the exit
/// code; so does a lack of memory. Standard output is flushed at the end.
/// "--help" alone on the command line writes the help screen and
/// "--version" alone its title line, each with exit code 0, before the body
/// sees the words.
int run_filter(int argc, const char* const* argv, const FilterHelp& help, int (*body)(FilterRun&));

/// Runs `write_transformed` on one row. A transform that returns a bool
/// tells with true that the row lost bytes (it grew beyond 255), which is
/// noted for the report at the end of the run.
template <class Fn>
void write_one_row(FilterRun& run, Fn&& write_transformed, std::string_view row) {
    if constexpr (std::is_same_v<std::invoke_result_t<Fn&, std::string_view, OutStream&>, bool>) {
        if (write_transformed(row, run.out)) run.in.note_cut_row();
    } else {
        write_transformed(row, run.out);
    }
}

/// One row of the row loop, or a run of empty rows: each row through
/// `write_transformed`, which receives the row's bytes (valid until it
/// returns) and the output stream, and writes the same bytes for the same
/// row (see write_one_row()). A run of empty rows is transformed once and
/// its output repeated.
template <class Fn>
void transform_next_rows(FilterRun& run, Fn&& write_transformed) {
    if (std::size_t empty = run.in.take_empty_rows(); empty > 0) {
        const std::uint64_t before = run.out.position();
        write_transformed(empty_row, run.out);
        const auto written = static_cast<std::size_t>(run.out.position() - before);
        if (!run.out.repeat_last(written, empty - 1)) {
            // It went out in part already: one row at a time.
            for (std::size_t k = 1; k < empty; ++k) write_transformed(empty_row, run.out);
        }
        return;
    }
    write_one_row(run, write_transformed, run.in.next_row());
}

/// Row loop: every row of the input through `write_transformed` (see
/// transform_next_rows()).
template <class Fn>
void for_each_row(FilterRun& run, Fn&& write_transformed) {
    while (!run.in.at_end_of_input()) transform_next_rows(run, write_transformed);
}

/// How a row loop takes stretches of plain rows (ended by CR LF, see
/// InStream::plain_rows()).
struct PlainRows {
    /// The longest row the stretch step takes: no row within it may lose
    /// bytes in the transform, which only the row by row step reports.
    std::size_t limit = Row::capacity - 1;
};

/// Row loop with a fast path: the plain rows ahead go to `write_plain_rows`
/// as a PlainRowCursor, which takes the rows it can, writes them as
/// `write_transformed` would and returns their length (the bytes the cursor
/// took); the rest go row by row. Plain rows are never cut on reading, and
/// within the limit never by the transform.
template <class Stretch, class Fn>
void for_each_row(FilterRun& run, PlainRows plain, Stretch&& write_plain_rows,
                  Fn&& write_transformed) {
    while (!run.in.at_end_of_input()) {
        // A run of empty rows is repeated more cheaply still.
        if (run.in.next_row_is_empty()) {
            transform_next_rows(run, write_transformed);
            continue;
        }
        PlainRowCursor rows = run.in.plain_rows(plain.limit);
        if (std::size_t size = write_plain_rows(rows, run.out); size > 0) {
            run.in.consume_rows(size);
            continue;
        }
        transform_next_rows(run, write_transformed);
    }
}

/// Byte loop over whole blocks: `transform` gets each block of input bytes,
/// which it may change in place, and returns the bytes to write.
template <class Fn>
void for_each_block(FilterRun& run, Fn&& transform) {
    for (;;) {
        std::span<unsigned char> block = run.in.take_block();
        if (block.empty()) return;
        std::span<const unsigned char> result = transform(block);
        run.out.write(result.data(), result.size());
    }
}

/// Byte loop over whole blocks, each written by `transform_into(block, to)`
/// to `to`, which has room for the block's bytes and `slack` more, and which
/// returns the bytes it wrote there (at most the block's): straight into the
/// output buffer where it has that room, else into a buffer of the loop's.
template <class Fn>
void for_each_block_into(FilterRun& run, std::size_t slack, Fn&& transform_into) {
    std::vector<unsigned char> spare(byte_buffer_size + slack);
    for (;;) {
        std::span<unsigned char> block = run.in.take_block();
        if (block.empty()) return;
        if (!run.out.shows_as_utf8() && run.out.make_room(block.size() + slack)) {
            run.out.placed(transform_into(block, run.out.free_space()));
            continue;
        }
        if (spare.size() < block.size() + slack) spare.resize(block.size() + slack);
        run.out.write(spare.data(), transform_into(block, spare.data()));
    }
}

}  // namespace nordtext
