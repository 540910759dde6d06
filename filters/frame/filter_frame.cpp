#include "filters/frame/filter_frame.h"

#include <string>

#include "support/arguments.h"
#include "support/banner.h"
#include "support/host.h"
#include "support/io_failure.h"

namespace nordtext {

FilterRun::FilterRun(int argc, const char* const* argv)
    : words(command_words(argc, argv)),
      in(host::standard_input, row_buffer_size),
      out(OutStream::standard_output(row_buffer_size)) {}

void FilterRun::open_filter_streams(std::size_t input_buffer, std::size_t output_buffer) {
    in.set_buffer_size(input_buffer);
    out.set_buffer_size(output_buffer);
}

bool FilterRun::input_is_redirected() {
    return !host::is_terminal(host::standard_input);
}

bool FilterRun::asks_for_help() const {
    return words.empty() || (words.size() == 1 && is_help_word(words[0]));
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

void report_io_failure(const IoFailure& failure) {
    std::string report =
        "I/O ERROR " + std::to_string(failure.error_number) +
        (failure.direction == StreamDirection::reading ? " READING STANDARD INPUT"
                                                       : " WRITING STANDARD OUTPUT") +
        "\r\n";
    // Best effort: standard output may be the very stream that failed.
    (void)host::write_all(host::standard_output, report.data(), report.size());
}

}  // namespace

int run_filter(int argc, const char* const* argv, int (*body)(FilterRun&)) {
    FilterRun run(argc, argv);
    try {
        int code = body(run);
        run.out.flush();
        return code;
    } catch (const IoFailure& failure) {
        if (failure.direction == StreamDirection::reading) {
            // What was written before the failed read still goes out first.
            try {
                run.out.flush();
            } catch (const IoFailure&) {
            }
        }
        report_io_failure(failure);
        return failure.error_number;
    }
}

}  // namespace nordtext
