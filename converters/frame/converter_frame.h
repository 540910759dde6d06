#pragma once

// What the file converters share: the command line (two file names and
// switches), the usage message, the run from banner to completion report,
// and the row copy loop. A converter supplies its texts, its switch table
// and its row step; the copy rules say where BKSWEEP's loop differs.

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "support/console.h"
#include "support/row.h"

namespace nordtext {

/// The state of a converter's switches, by their place in its table.
using SwitchFlags = std::array<bool, 8>;

/// How the copy loop treats long rows, progress, a full disk and the final
/// close of the destination.
struct CopyRules {
    /// A row longer than this stops the run and discards the destination;
    /// 0 for no limit.
    std::size_t row_limit = 0;
    /// Warn once per run about a row of 255 bytes, and go on copying; a run
    /// in which such a row lost bytes ends with exit code 1 after its
    /// report.
    bool warn_full_rows = false;
    /// Show "Working " and the hundreds of rows copied, unless the rows go
    /// to the console.
    bool show_progress = false;
    /// Name the destination in the full-disk message.
    bool disk_full_names_file = false;
    /// Report a failed final close with its own two lines rather than the
    /// fatal report.
    bool report_failed_close = false;
};

/// The rows of a stretch taken and the bytes they became.
struct TranslatedRows {
    std::size_t taken = 0;
    std::size_t written = 0;
};

struct Converter {
    /// The program name used in every text.
    std::string_view name;
    std::string_view version;
    std::string_view date;
    /// The switches, "/" and a lower-case letter each. The frame acts on
    /// "/p" (pause) and "/m" (more) itself.
    std::span<const std::string_view> switches;
    /// The usage lines, also shown by the help screen.
    void (*print_usage_lines)(Console& console);
    /// An empty line between the usage lines and "   or: ...".
    bool gap_after_usage;
    /// Writes the help screen, to the console or wherever the converter
    /// sends it.
    void (*show_help)(Console& console);
    /// The help screen goes to standard output: the frame closes it after
    /// the screen, so that a write that fails only at the close is reported.
    bool help_on_standard_output = false;
    /// Writes the switch state after the command line; may be null.
    void (*echo_switches)(Console& console, const SwitchFlags& flags);
    /// Wait for Enter before rows start on the console.
    bool key_wait_before_console_rows;
    CopyRules copy;
    /// Turns a source row (at most the row limit) into the row to write.
    void (*translate_row)(std::string_view row, const SwitchFlags& flags, Row& out);
    /// The fast path, may be null: translates in place a stretch of whole
    /// rows, each ended by CR LF and within the row limit (and shorter than
    /// 255 bytes), from the front, as far as translate_row() would give the
    /// same bytes and no row grows; returns the rows it took (a whole
    /// number of them: whole_rows_before() finds the cut) and the bytes they
    /// became, at the front, each row ended by CR LF; nothing taken when the
    /// first row needs translate_row(). `holds_no_byte_zero` tells that no
    /// byte 0 stands in the rows, when that is known.
    TranslatedRows (*translate_plain_rows)(std::span<unsigned char> rows, const SwitchFlags& flags,
                                           bool holds_no_byte_zero);
};

/// True when a row of a stretch of plain rows ends right in front of byte
/// `at`: plain rows end in CR LF, and a CR stands nowhere else in them (an LF
/// may: a lone LF is a byte of its row).
inline bool row_ends_before(std::span<const unsigned char> rows, std::size_t at) {
    return at >= 2 && rows[at - 1] == '\n' && rows[at - 2] == '\r';
}

/// The length of the whole rows in front of byte `at` of a stretch of plain
/// rows.
inline std::size_t whole_rows_before(std::span<const unsigned char> rows, std::size_t at) {
    // A row ends at the LF of a CR LF: back from LF to LF.
    while (at > 0 && !row_ends_before(rows, at)) {
        const void* line_feed = ::memrchr(rows.data(), '\n', at - 1);
        if (line_feed == nullptr) return 0;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - rows.data()) +
             1;
    }
    return at;
}

/// Translates a stretch of plain rows in place, from the front: the rows
/// translate_plain_rows() takes, and between them single rows through
/// translate_row() (with `row` to work in), each moved down over the bytes
/// it came from, as long as no row grows. The first `written` bytes are
/// then the translations of the rows in the first `taken`, one for one,
/// each ended by CR LF. For a converter with translate_plain_rows().
TranslatedRows translate_rows_in_place(const Converter& converter, const SwitchFlags& flags,
                                       std::span<unsigned char> rows, Row& row,
                                       bool holds_no_byte_zero = false);

/// Runs the converter on its command line and returns the exit code: 0 when
/// the destination was written whole (or help was asked for), the host
/// error number when a host error stopped the run, 1 for every other stop
/// and for a run that cut a row of its source.
int run_converter(const Converter& converter, int argc, const char* const* argv);

/// The index of `text` in the switch table, or -1.
int switch_index(const Converter& converter, std::string_view text);

}  // namespace nordtext
