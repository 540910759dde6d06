#include "filters/frame/filter_frame.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "support/arguments.h"
#include "support/banner.h"
#include "support/host.h"
#include "support/io_failure.h"
#include "support/memory_reserve.h"
#include "support/run_end.h"

namespace nordtext {

FilterRun::FilterRun(int argc, const char* const* argv)
    : words(command_words(argc, argv)),
      in(host::standard_input, row_buffer_size),
      out(OutStream::standard_output(row_buffer_size)) {
    // Enter on a terminal ends a typed line with a lone LF.
    if (host::is_terminal(host::standard_input)) in.end_rows_at_line_feeds();
}

void FilterRun::open_filter_streams(std::size_t input_buffer, std::size_t output_buffer) {
    in.set_buffer_size(input_buffer);
    out.set_buffer_size(output_buffer);
    // From a regular file into a regular file the blocks go out several at
    // a time: fewer system calls, and the same blocks, in the same places,
    // on a failure too. Input that may pause (a pipe, a terminal) keeps
    // each block going out as it fills, so that a failed write ends the
    // run while it waits.
    const auto from = host::describe(host::standard_input);
    const auto to = host::describe(host::standard_output);
    if (from && from->regular && to && to->regular) {
        out.gather_blocks(std::max<std::size_t>(1, gathered_output / output_buffer));
    }
}

bool FilterRun::input_is_redirected() {
    return !host::is_terminal(host::standard_input);
}

bool FilterRun::asks_for_help() const {
    return words.empty() || (words.size() == 1 && is_help_word(words[0]));
}

int help_exit_code(HelpReason reason) {
    return reason == HelpReason::asked ? 0 : 1;
}

bool is_help_word(std::string_view word) {
    return word == "?" || word == "/h" || word == "/H";
}

void print_rule_line(OutStream& out, bool end_line) {
    out.write_text(std::string(78, '='));
    if (end_line) out.end_line();
}

void print_filter_help(OutStream& out, const FilterHelp& help) {
    for (int i = 0; i < help.leading_empty_lines; ++i) out.end_line();
    if (help.banner == BannerVariant::standard) {
        // The banner's opening line end finishes the rule line.
        print_rule_line(out, false);
        print_banner(out, help.title, help.version, help.date);
    } else {
        print_rule_line(out, true);
        print_banner_compact(out, help.title, help.version, help.date);
    }
    out.write_line(contact_line());
    print_rule_line(out, true);
    out.end_line();
    for (std::string_view line : help.text) out.write_line(line);
    for (int i = 0; i < help.trailing_empty_lines; ++i) out.end_line();
}

namespace {

/// The exit code when standard input and standard output are one file.
constexpr int one_file_exit_code = 1;

/// True when standard input and standard output are one regular file
/// (`nord8 < f >> f`, or the same through a link): the filter would read
/// back what it wrote, until the disk is full.
bool streams_are_one_file() {
    std::optional<host::FileInfo> input = host::describe(host::standard_input);
    std::optional<host::FileInfo> output = host::describe(host::standard_output);
    return input && output && input->regular && output->regular && input->same_file_as(*output);
}

/// The exit code of a run that cut rows and had no other fault.
constexpr int cut_rows_exit_code = 1;

/// The rows the run cut at 255 bytes, on standard error: the output is all
/// written, and it is not all of the input. True when there were any.
bool report_cut_rows(const FilterRun& run) {
    const CutRows& cuts = run.in.cut_rows();
    if (cuts.count == 0) return false;
    // A filter that cuts every row at its margin loses nothing to the limit.
    if (!run.report_cuts_on_reading) return false;
    std::string line = std::to_string(cuts.count) +
                       (cuts.count == 1 ? " ROW CUT TO 255 BYTES: ROW "
                                        : " ROWS CUT TO 255 BYTES, THE FIRST IS ROW ") +
                       std::to_string(cuts.first);
    if (cuts.line_feeds_only) line += "; THE INPUT HAS LF LINE ENDS AND NO CR";
    line += "\n";
    (void)host::write_all(host::standard_error, line.data(), line.size());
    return true;
}

/// The one-line report of a failed read or write. `new_line` starts it on
/// a line of its own after output that ended inside a line.
void report_io_failure(const IoFailure& failure, bool new_line) {
    std::string report =
        std::string(new_line ? "\r\n" : "") + "I/O ERROR " + std::to_string(failure.error_number) +
        (failure.direction == StreamDirection::reading ? " READING STANDARD INPUT"
                                                       : " WRITING STANDARD OUTPUT") +
        "\r\n";
    // Best effort: standard output may be the very stream that failed.
    (void)host::write_all(host::standard_output, report.data(), report.size());
}

}  // namespace

namespace {

int answer_request_or_run(FilterRun& run, const FilterHelp& help, int (*body)(FilterRun&)) {
    switch (host_request(run.words)) {
        case HostRequest::help:
            print_filter_help(run.out, help);
            return 0;
        case HostRequest::version:
            print_title_line(run.out, help.title, help.version, help.date);
            return 0;
        case HostRequest::none:
            break;
    }
    return body(run);
}

/// What was written so far goes out first, as far as it can.
void flush_what_was_written(FilterRun& run) {
    try {
        run.out.flush();
    } catch (const IoFailure&) {
    }
}

}  // namespace

int run_filter(int argc, const char* const* argv, const FilterHelp& help, int (*body)(FilterRun&)) {
    // A file-size limit gives the disk-full report. SIGPIPE is left as it
    // is: a filter whose reader has gone ends quietly.
    host::report_file_size_limit_as_error();
    keep_memory_for_its_report(host::standard_output, "\r\n");
    if (streams_are_one_file()) {
        // Standard output is the file itself: the message goes to the user.
        constexpr std::string_view message = "INPUT FILE IS OUTPUT FILE\n";
        (void)host::write_all(host::standard_error, message.data(), message.size());
        return one_file_exit_code;
    }
    std::optional<FilterRun> run;
    try {
        run.emplace(argc, argv);
        int code = answer_request_or_run(*run, help, body);
        run->out.flush();
        // Some file systems (NFS, a quota) tell of a failed write only when
        // the file is closed. Nothing can be reported after that: the
        // report's own stream is gone, so the exit code alone tells.
        const bool cut = report_cut_rows(*run);
        if (int error = host::close_file(host::standard_output); error != 0) return error;
        return cut && code == 0 ? cut_rows_exit_code : code;
    } catch (const IoFailure& failure) {
        if (failure.direction == StreamDirection::reading) flush_what_was_written(*run);
        // The output so far may end inside a line; the report after a
        // failed read starts on a line of its own.
        report_io_failure(
            failure, failure.direction == StreamDirection::reading && !run->out.at_line_start());
        if (run) report_cut_rows(*run);
        return failure.error_number;
    } catch (const std::bad_alloc&) {
        bool new_line = false;
        if (run) {
            flush_what_was_written(*run);
            new_line = !run->out.at_line_start();
        }
        if (new_line) (void)host::write_all(host::standard_output, "\r\n", 2);
        (void)host::write_all(host::standard_output, lack_of_memory_report.data(),
                              lack_of_memory_report.size());
        (void)host::write_all(host::standard_output, "\r\n", 2);
        return host::error::not_enough_memory;
    }
}

}  // namespace nordtext
