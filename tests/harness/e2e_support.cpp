/*
 * Implements shared pieces of the end-to-end tests: byte-string and sample-text builders,
 * splitters that cut converter input or output into lines, file helpers, preset run options, and
 * checks of a run's exit status, output and error text. run_cases and expect_help_screen build on
 * run_program, expect_run and line_at, so their mismatches show up as gtest expectation failures,
 * not exceptions.
 */
#include "tests/harness/e2e_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace nordtext::test {
// Each int is narrowed to one char, so bytes({0x41, 0x8E}) is a two-byte string whose second byte
// is high.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

std::string describe_args(const std::vector<std::string>& args) {
    std::string s;
    // {"a", "b c"} gives " 'a' 'b c'".
    for (const std::string& a : args) s += " '" + a + "'";
    return s;
}

std::string letter_lines(int count, std::size_t length, std::string_view line_end) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        // Line i starts at letter 'a' + i and runs on through the alphabet, wrapping after z;
        // count 2 with length 3 gives "abc" and "bcd", each followed by line_end.
        for (std::size_t k = 0; k < length; ++k) s += static_cast<char>('a' + (i + k) % 26);
        s += line_end;
    }
    return s;
}

std::string line_at(std::string_view text, int index) {
    // Lines are counted from 0 and end at CR LF; a line past the last one, or one without a
    // closing CR LF, gives "", just as an empty line does.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find("\r\n", start);
        if (start == std::string_view::npos) return "";
        start += 2;
    }
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) return "";
    return std::string(text.substr(start, end - start));
}

RunOptions file_input() {
    RunOptions options;
    options.environment = plain_locale;
    return options;
}

RunOptions pipe_input() {
    RunOptions options = file_input();
    // Same plain locale as file_input, but standard input comes from a pipe.
    options.stdin_source = StdinSource::pipe;
    return options;
}

PtyOptions keyboard_input(std::vector<EnvSetting> environment) {
    PtyOptions options;
    options.environment = std::move(environment);
    return options;
}

std::vector<std::string> split_lines(std::string_view input) {
    // Everything from the first \x1A byte on is dropped; when there is none, find returns npos and
    // the whole input stays.
    input = input.substr(0, input.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t start = at;
        while (at < input.size() && input[at] != '\r') ++at;
        lines.emplace_back(input.substr(start, at - start));
        // A line ends at CR, and an LF straight after it is skipped, while a bare LF stays inside
        // the line: "a\r\nb\nc\r" gives "a" and "b\nc". Text at the end without a CR still becomes
        // a line, and empty input gives no lines.
        if (at < input.size()) ++at;
        if (at < input.size() && input[at] == '\n') ++at;
    }
    return lines;
}

std::vector<std::string> split_rows(std::string_view input) {
    std::vector<std::string> rows = split_lines(input);
    // Rows longer than 255 bytes are cut to their first 255; shorter rows are left as they are.
    for (std::string& row : rows) row.resize(std::min<std::size_t>(row.size(), 255));
    return rows;
}

std::string temp_path(std::string_view name) {
    // The process id keeps test processes running at the same time from sharing a file.
    return ::testing::TempDir() + "nordtext_e2e_" + std::string(name) + "_" +
           std::to_string(::getpid()) + ".txt";
}

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked once, after the write, so an open failure and a write failure
    // both throw here.
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, without an error.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void expect_run(const RunResult& result, std::string_view out, int exit_code,
                std::string_view err) {
    // Comparing describe() with "exit code N" puts any other outcome's description into the
    // failure message.
    EXPECT_EQ("exit code " + std::to_string(exit_code), result.describe());
    EXPECT_PRED_FORMAT2(BytesEqual, out, result.out);
    EXPECT_EQ(err, result.err);
}

std::string cut_rows_report(std::size_t count, std::size_t first, bool line_feeds_only) {
    // count 1 and first 7 give "1 ROW CUT TO 255 BYTES: ROW 7\n"; count 3 gives the plural form.
    std::string line =
        std::to_string(count) +
        (count == 1 ? " ROW CUT TO 255 BYTES: ROW " : " ROWS CUT TO 255 BYTES, THE FIRST IS ROW ") +
        std::to_string(first);
    if (line_feeds_only) line += "; THE INPUT HAS LF LINE ENDS AND NO CR";
    return line + "\n";
}

void run_cases(std::string_view program, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The trace tags each failure with the program and case name, and later cases still run
        // after a failure.
        SCOPED_TRACE(std::string(program) + ": " + c.name);
        expect_run(run_program(program_path(program), c.args, c.input, file_input()), c.expected,
                   c.exit_code, c.err);
    }
}

BannerTexts expect_help_screen(std::string_view screen, const HelpScreen& help) {
    // The rule line comes after the leading empty lines, so with before_banner 2 the lines are
    // empty, empty, rule and then title at index 3.
    const int first = help.empty_lines.before_banner + 1;  // the title line
    const std::string title_line = line_at(screen, first);
    const std::string address = line_at(screen, first + 1);
    const std::string contact = line_at(screen, first + 2);

    const std::string title_start = help.title + ", ";
    const std::string title_end = ", (Ver. " + help.version + ") " + help.date;
    BannerTexts texts;
    if (title_line.size() > title_start.size() + title_end.size() &&
        title_line.starts_with(title_start) && title_line.ends_with(title_end)) {
        // The attribution keeps its leading ", " and stops before ", (Ver.": for title T and line
        // "T, a x, (Ver. V) D" it is ", a x".
        texts.attribution = title_line.substr(
            help.title.size(), title_line.size() - help.title.size() - title_end.size());
    } else {
        ADD_FAILURE() << "title line: " << title_line;
    }
    EXPECT_TRUE(address.starts_with("Address: ") && address.size() > 9) << address;
    EXPECT_TRUE(contact.starts_with("Email: ") && contact.size() > 7) << contact;
    texts.address = address;
    texts.contact = contact;

    // The expected screen reuses the lines read above, so the address and contact are checked only
    // by their prefixes, while the layout, rules and help text must match byte for byte.
    const std::string rule(78, '=');
    std::string expected;
    for (int i = 0; i < help.empty_lines.before_banner; ++i) expected += "\r\n";
    expected += rule + "\r\n" + title_line + "\r\n" + address + "\r\n" + contact + "\r\n";
    expected += rule + "\r\n\r\n";
    for (const std::string& line : help.text) expected += line + "\r\n";
    for (int i = 0; i < help.empty_lines.after_text; ++i) expected += "\r\n";
    EXPECT_PRED_FORMAT2(BytesEqual, expected, screen);
    return texts;
}

}  // namespace nordtext::test
