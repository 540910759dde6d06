// End-to-end tests of what the six stream filters share through their
// frame: standard streams that are one file, that are non-blocking, that
// meet a file-size limit or fail part way through, rows typed at a
// terminal, and code page 437 shown on a UTF-8 terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

/// A filter run that passes the text of text_lines() unchanged (no letter
/// "a", no bracket, no line over 255 bytes), but for CRDROP's CRs.
struct Filtering {
    std::string program;
    std::vector<std::string> args;
    bool drops_carriage_returns = false;
};

const std::vector<Filtering> filterings = {
    {"nord8", {}},           {"nord7", {}},     {"crdrop", {}, true},
    {"strswap", {"a", "b"}}, {"lshift", {"0"}}, {"rclamp", {"200"}},
};

/// `count` lines of 78 letters from b to z, each ended by CR LF.
std::string text_lines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 78; ++k) s += static_cast<char>('b' + (i + k) % 25);
        s += "\r\n";
    }
    return s;
}

/// What the filter makes of text_lines().
std::string output_of(const Filtering& filtering, std::string input) {
    if (filtering.drops_carriage_returns) std::erase(input, '\r');
    return input;
}

std::string describe(const Filtering& filtering) {
    return filtering.program + describe_args(filtering.args);
}

TEST(FilterFrame, FileSizeLimitEndsWithDiskFull) {
    // Standard output is the file, so the report cannot get into it; what
    // fitted under the limit is there, and the exit code tells.
    constexpr std::size_t limit = 10000;
    const std::string input = text_lines(500);
    for (const Filtering& filtering : filterings) {
        SCOPED_TRACE(describe(filtering));
        RunOptions options = file_input();
        options.stdout_path = temp_path("size_limit");
        options.child.file_size_limit = limit;
        RunResult result =
            run_program(program_path(filtering.program), filtering.args, input, options);
        EXPECT_EQ("exit code 101", result.describe());
        EXPECT_EQ("", result.err);
        EXPECT_PRED_FORMAT2(BytesEqual, output_of(filtering, input).substr(0, limit),
                            read_file(*options.stdout_path));
        std::remove(options.stdout_path->c_str());
    }
}

TEST(FilterFrame, OneFileAsInputAndOutputIsRefused) {
    const std::string text = "bcd\r\nefg\r\n";
    const std::string path = temp_path("same_file");
    const std::string symbolic = temp_path("same_file_symbolic");
    const std::string hard = temp_path("same_file_hard");
    std::remove(symbolic.c_str());
    std::remove(hard.c_str());
    ASSERT_EQ(0, ::symlink(path.c_str(), symbolic.c_str()));
    write_file(path, text);
    ASSERT_EQ(0, ::link(path.c_str(), hard.c_str()));

    struct Run {
        Filtering filtering;
        std::string output_path;
    };
    std::vector<Run> runs;
    for (const Filtering& filtering : filterings) runs.push_back({filtering, path});
    runs.push_back({{"nord8", {}}, symbolic});
    runs.push_back({{"lshift", {"2"}}, hard});
    // Nothing is written at all: no help screen, no message about the
    // arguments.
    runs.push_back({{"lshift", {}}, path});
    runs.push_back({{"rclamp", {"999"}}, path});
    runs.push_back({{"crdrop", {"/t"}}, path});
    for (const Run& run : runs) {
        SCOPED_TRACE(describe(run.filtering) + " < f >> " + run.output_path);
        write_file(path, text);
        RunOptions options = file_input();
        options.stdin_path = path;
        options.stdout_path = run.output_path;
        options.append_stdout = true;
        // Were the file read back while it grows, the limit would end it.
        options.child.file_size_limit = 1 << 20;
        options.timeout = std::chrono::seconds(20);
        RunResult result =
            run_program(program_path(run.filtering.program), run.filtering.args, "", options);
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_EQ("INPUT FILE IS OUTPUT FILE\n", result.err);
        EXPECT_EQ("", result.out);
        EXPECT_PRED_FORMAT2(BytesEqual, text, read_file(path));
    }
    std::remove(symbolic.c_str());
    std::remove(hard.c_str());
    std::remove(path.c_str());

    // One device on both sides is no file to spoil.
    RunOptions options = file_input();
    options.stdin_path = std::string("/dev/null");
    options.stdout_path = std::string("/dev/null");
    options.append_stdout = true;
    for (const Filtering& filtering : filterings) {
        SCOPED_TRACE(describe(filtering) + " < /dev/null >> /dev/null");
        expect_run(run_program(program_path(filtering.program), filtering.args, "", options), "",
                   0);
    }
}

TEST(FilterFrame, NonBlockingPipesAreWaitedFor) {
    // The child finds its input pipe empty at first (its input from a pipe)
    // and its output pipe full (its input from a file, read at once): each
    // read or write would fail with EAGAIN.
    const std::string input = text_lines(4000);
    for (const Filtering& filtering : filterings) {
        for (RunOptions options : {pipe_input(), file_input()}) {
            SCOPED_TRACE(describe(filtering) +
                         (options.stdin_source == StdinSource::pipe ? ", pipe" : ", file"));
            options.nonblocking_pipes = true;
            options.start_delay = std::chrono::milliseconds(100);
            expect_run(run_program(program_path(filtering.program), filtering.args, input, options),
                       output_of(filtering, input), 0);
        }
    }
}

TEST(FilterFrame, ReadFailureReportStartsOnALineOfItsOwn) {
    // The input is read, then the next read fails (a connection reset).
    const std::string report = "I/O ERROR 162 READING STANDARD INPUT\r\n";
    const std::vector<Case> cases = {
        {"unfinished line", {}, "no end", "no end\r\n" + report, 162},
        {"finished line", {}, "a line\r\n", "a line\r\n" + report, 162},
        {"LF line end", {}, "a line\n", "a line\n" + report, 162},
        {"lone CR at the end", {}, "a line\r", "a line\r\r\n" + report, 162},
        {"nothing read", {}, "", report, 162},
    };
    const std::vector<Case> other_cases = {
        {"CR LF dropped", {}, "a\r\nb", "a\nb\r\n" + report, 162},
        {"LF kept", {}, "a\r\nb\r\n", "a\nb\n" + report, 162},
        {"text test writes nothing", {"/t"}, "abc", report, 162},
    };
    auto run = [&](std::string_view program, const Case& c) {
        SCOPED_TRACE(std::string(program) + ": " + c.name);
        RunOptions options = file_input();
        options.stdin_source = StdinSource::reset_socket;
        expect_run(run_program(program_path(program), c.args, c.input, options), c.expected,
                   c.exit_code);
    };
    for (const Case& c : cases) {
        run("nord8", c);
        run("nord7", c);
    }
    for (const Case& c : other_cases) run("crdrop", c);
    // A row filter writes whole rows only: the row cut short by the failure
    // is not written.
    run("lshift", {"row cut short", {"1"}, "ab\r\ncd", " ab\r\n" + report, 162});
    run("strswap", {"nothing written", {"x"}, "abc", report, 162});
}

TEST(FilterFrame, EnterTypedAtATerminalEndsARow) {
    // On a terminal in raw mode what is typed arrives as it is; byte 26
    // ends the input. Enter gives LF in the terminal's usual mode, CR in
    // raw mode.
    const std::string x300(300, 'x');
    const std::vector<Case> cases = {
        {"LF", {"2"}, "abc\ndef\n", "  abc\r\n  def\r\n", 0},
        {"CR LF and lone CR", {"2"}, "abc\r\ndef\rg", "  abc\r\n  def\r\n  g\r\n", 0},
        {"empty rows", {"2"}, "\n\n", "  \r\n  \r\n", 0},
        {"LF after CR LF", {"2"}, "ab\r\n\ncd\n", "  ab\r\n  \r\n  cd\r\n", 0},
        {"long line", {"2"}, x300 + "\nyz\n", "  " + x300.substr(0, 253) + "\r\n  yz\r\n", 0},
    };
    auto run = [](std::string_view program, const Case& c) {
        SCOPED_TRACE(std::string(program) + describe_args(c.args) + ": " + c.name);
        PtyOptions options = keyboard_input();
        options.input = c.input + eof_mark;
        expect_run(run_on_pty(program_path(program), c.args, options), c.expected, c.exit_code);
    };
    for (const Case& c : cases) run("lshift", c);
    run("strswap", {"LF", {"b", "B"}, "abc\nbcd\n", "aBc\r\nBcd\r\n", 0});
    run("rclamp", {"LF", {"3", "/p"}, "abcd\ne\n", "abc\r\ne  \r\n", 0});
}

// ---------------------------------------------------------------------------
// Code page 437 on a UTF-8 terminal

TEST(Utf8Terminal, UpperHalfShownAsUtf8WhenTheLocaleSaysSo) {
    const std::string a_umlaut_utf8 = bytes({0xC3, 0xA4});
    const std::string a_umlaut_cp437 = bytes({0x84});
    struct LocaleCase {
        std::string name;
        std::vector<EnvSetting> environment;
        std::string a_umlaut;  // as the terminal receives it
    };
    const std::vector<LocaleCase> cases = {
        {"LANG UTF-8",
         {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", "en_US.UTF-8"}},
         a_umlaut_utf8},
        {"LANG utf8 spelling",
         {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", "sv_SE.utf8"}},
         a_umlaut_utf8},
        {"LANG C",
         {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", "C"}},
         a_umlaut_cp437},
        {"LC_ALL C over LANG UTF-8",
         {{"LC_ALL", "C"}, {"LC_CTYPE", std::nullopt}, {"LANG", "en_US.UTF-8"}},
         a_umlaut_cp437},
        {"empty LC_ALL, LC_CTYPE UTF-8 over LANG C",
         {{"LC_ALL", ""}, {"LC_CTYPE", "en_US.UTF-8"}, {"LANG", "C"}},
         a_umlaut_utf8},
        {"no locale variables",
         {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", std::nullopt}},
         a_umlaut_cp437},
    };
    // A byte filter that makes the letter, and a row filter that passes it
    // on: both write through the frame's output.
    struct TerminalRun {
        std::string program;
        std::vector<std::string> args;
        std::string input;
        std::string after_letter;
    };
    const std::vector<TerminalRun> runs = {
        {"nord8", {}, "{x\r\n", "x\r\n"},
        {"strswap", {"x", "y"}, a_umlaut_cp437 + "x\r\n", "y\r\n"},
    };
    for (const LocaleCase& c : cases) {
        for (const TerminalRun& run : runs) {
            SCOPED_TRACE(run.program + describe_args(run.args) + ", " + c.name);
            PtyOptions options = keyboard_input(c.environment);
            options.stdin_bytes = run.input;
            expect_run(run_on_pty(program_path(run.program), run.args, options),
                       c.a_umlaut + run.after_letter, 0);
        }
    }

    // Bytes that stay in the upper half are shown as their characters too.
    PtyOptions options = keyboard_input(cases.front().environment);
    options.stdin_bytes = bytes({130, 154, 201});
    expect_run(run_on_pty(program_path("nord7"), {}, options),
               bytes({0xC3, 0xA9, '^', 0xE2, 0x95, 0x94}), 0);
}

TEST(Utf8Terminal, EveryPaddedEmptyRowShowsItsPadBytesOnce) {
    // A run of empty rows is padded once and its bytes repeated: on a UTF-8
    // terminal each row shows 248 pad characters, in every buffer the run
    // crosses.
    constexpr int rows = 40;
    std::string row;
    for (int k = 0; k < 248; ++k) row += bytes({0xC3, 0x87});  // 128 is a C with cedilla
    row += "\r\n";
    std::string expected;
    std::string input;
    for (int k = 0; k < rows; ++k) {
        expected += row;
        input += "\r\n";
    }
    PtyOptions options =
        keyboard_input({{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", "C.UTF-8"}});
    options.stdin_bytes = input;
    expect_run(run_on_pty(program_path("rclamp"), {"248", "128", "/p"}, options), expected, 0);
}

TEST(Utf8Terminal, PipeGetsRawBytesWhateverTheLocale) {
    RunOptions options = file_input();
    options.environment = {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}};
    expect_run(run_program(program_path("nord8"), {}, "{", options), bytes({0x84}), 0);
    expect_run(run_program(program_path("nord7"), {}, bytes({130}), options), bytes({130}), 0);
}

}  // namespace
}  // namespace nordtext::test
