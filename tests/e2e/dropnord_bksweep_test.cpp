// End-to-end tests of DROPNORD and BKSWEEP: the built converters run as
// child processes with a pseudo-terminal as their console (or without any
// terminal), converting files in a scratch directory.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// Texts and data

const std::string dropnord_banner = console_banner("DROPNORD", "1.2", "16-Aug-89");
const std::string bksweep_banner = console_banner("BKSWEEP", "1.3", "16-Aug-89");

/// What DROPNORD writes for the bytes 128 to 255, in code order.
const std::string dropnord_upper_half =
    "cueaaaaceeeiiiAA"  // 128-143: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLyPf"  // 144-159: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?++..i<>"  // 160-175: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "###!++++++!+++++"  // 176-191: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++-++"  // 192-207: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++##!!#"  // 208-223: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "abGpSsmtFTOd@oen"  // 224-239: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/=o..Rn2. ";  // 240-255: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space

/// The bytes from `first` to `last`.
std::string byte_range(int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(c);
    return s;
}

/// Rows "row 1", "row 2", ... "row `count`".
std::vector<std::string> numbered_rows(int count) {
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i) rows.push_back("row " + std::to_string(i));
    return rows;
}

/// `count` rows of `length` letters each.
std::vector<std::string> letter_rows(int count, std::size_t length) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) rows.emplace_back(length, static_cast<char>('a' + i % 26));
    return rows;
}

std::string echo_line(bool noise) {
    return std::string("Backspace filter is ON, Noise filter is ") + (noise ? "ON" : "OFF") + "\n";
}

std::string long_row_warning(const std::string& source) {
    return "WARNING: A ROW IN " + source + " EXCEEDS 254 CHARACTERS\n";
}

const std::string dropnord_usage_line =
    "Usage: DROPNORD SourceFile DestinationFile [/p (pause)] [/m (more)]\n";
const std::string bksweep_usage_lines =
    "Usage: BKSWEEP SourceFile DestinationFile [/p] [/m] [/n]\n"
    "/p = pause, /m = more, /n = noise filter\n";

/// DROPNORD's table listing: each byte from 128 to 254 with its 7-bit
/// character and a blank, 25 to a line, the last line open.
std::string dropnord_listing() {
    std::string s;
    for (int c = 128; c <= 254; ++c) {
        s += static_cast<char>(c);
        s += dropnord_upper_half[static_cast<std::size_t>(c - 128)];
        s += ' ';
        if ((c - 128) % 25 == 24) s += '\n';
    }
    return s;
}

const std::string dropnord_help =
    "\n" + dropnord_usage_line +
    "\n"
    "The program converts 8-bit ibm ascii characters into their nearest\n"
    "counterparts in the 7-bit character set. DROPNORD is intended for text\n"
    "files only.\n"
    "\n"
    "The /p and /m parameters in the brackets [] are optional. If you are working\n"
    "with a single disk drive, /p allows to change the disk by pausing after you\n"
    "have loaded DROPNORD. If you direct output to the screen (that is to CON),\n"
    "the /m option causes pause at the end of each screen.\n"
    "\n"
    "The entire translation table is given below.\n" +
    dropnord_listing() + "\n\n\n";

const std::string bksweep_help =
    "\n" + bksweep_usage_lines +
    "\n"
    "Performs an intelligent filtering of backspaces from a text file.\n"
    "\n"
    "This program is needed e.g. if you use a communication program like Procomm\n"
    "Plus, and you want to capture your chat with the SysOp in a log file. If you\n"
    "make typing errors, and correct them, the backspaces you use will be included\n"
    "in your log file. Furthermore, there may be noise on the line flooding the\n"
    "log file with extra characters. - You can save in your phone bills by reading\n"
    "the messages in a BBS with fastscan and high speeds, and having a log open.\n"
    "Then filter the potential noise from your log with BKSWEEP.\n"
    "\n"
    "The /p, /m and /n parameters in the brackets [] are optional. If you are\n"
    "working with a single disk drive, /p allows to change the disk by pausing\n"
    "after you have loaded BKSWEEP. If you direct output to the screen (that is\n"
    "to CON) the /m option causes pause at the end of each screen. The /n option\n"
    "performs a simple noise control by filtering the characters beyond ascii 125\n"
    "(except \x84\x86\x94\x8E\x8F\x99) and below 32. Noise control also filters out some strings\n"
    "which usually are noise (at least on the author's configuration). These\n"
    "strings are: w3 \x86i \x84_ xD ~r ";

/// Guards the runs that must not wait for a key: they would hang instead.
PtyOptions console_options() {
    PtyOptions options = keyboard_input();
    options.timeout = 30s;
    return options;
}

// ---------------------------------------------------------------------------
// A source and a destination in a scratch directory

class ConverterRun : public ::testing::Test {
  protected:
    void write_source(std::string bytes) {
        source_bytes_ = std::move(bytes);
        write_file(source, source_bytes_);
    }
    void write_source(const std::vector<std::string>& rows) { write_source(crlf_rows(rows)); }

    /// Runs `program` on the console from the source to `destination_name`
    /// with `switches`; the source must come out unchanged.
    RunResult convert(std::string_view program, const std::vector<std::string>& switches,
                      PtyOptions options = console_options()) {
        return convert_to(program, destination, switches, std::move(options));
    }
    RunResult convert_to(std::string_view program, const std::string& destination_name,
                         const std::vector<std::string>& switches,
                         PtyOptions options = console_options()) {
        std::vector<std::string> args{source, destination_name};
        args.insert(args.end(), switches.begin(), switches.end());
        RunResult result = run_on_console(program, args, std::move(options));
        EXPECT_PRED_FORMAT2(BytesEqual, source_bytes_, read_file(source)) << "the source changed";
        return result;
    }

    /// The console of a finished conversion to a file: banner, empty line,
    /// what the program writes before its report, the report and the date.
    std::string finished(std::string_view banner, std::string_view before_report, std::size_t size,
                         std::size_t rows) const {
        return std::string(banner) + "\n" + std::string(before_report) +
               ready_line(destination, size, rows) + masked_date_line;
    }

    ScratchDir dir;
    const std::string source = dir.file("log.txt");
    const std::string destination = dir.file("clean.txt");

  private:
    std::string source_bytes_;
};

using Dropnord = ConverterRun;
using Bksweep = ConverterRun;
using BothConverters = ConverterRun;
using DiskFull = ConverterRun;

/// A source, the switches, and the destination a file-to-file run must give.
struct FileCase {
    std::string name;
    std::vector<std::string> switches;
    std::string source;
    std::string expected;
    std::size_t rows;
};

// ---------------------------------------------------------------------------
// DROPNORD

TEST_F(Dropnord, FlattensTheWholeTableInOneRow) {
    // Every byte from 128 to 255, then bytes below 128 that a row can hold:
    // control bytes (a lone LF too), the national brackets, tilde and DEL.
    const std::string low =
        byte_range(0, 12) + byte_range(14, 25) + byte_range(27, 31) + "[\\]{|}~" + bytes({127});
    const std::string row = byte_range(128, 255) + low;
    write_source({row, "\x8E\x8F\x99\x84\x86\x94"});

    RunResult result = convert("dropnord", {});

    const std::string expected = crlf_rows({dropnord_upper_half + low, "AAOaao"});
    EXPECT_EQ("exit code 0", result.describe());
    EXPECT_PRED_FORMAT2(BytesEqual, expected, read_file(destination));
    // No switch echo: the empty line after the banner is followed directly
    // by the report.
    EXPECT_EQ(finished(dropnord_banner, "", expected.size(), 2), mask_clock(result.out));
}

TEST_F(Dropnord, CopiesRowsAsTheyAreRead) {
    const std::vector<FileCase> cases = {
        {"a row of 248 characters keeps its length",
         {},
         std::string(248, '\xFF') + "\r\n",
         std::string(248, ' ') + "\r\n",
         1},
        {"no line end after the last row", {}, "\x80\r\n\x9D", "c\r\ny\r\n", 2},
        {"byte 26 ends the text", {}, "\x84x\r\nb\x1A\x94\r\nmore\r\n", "ax\r\nb\r\n", 2},
        {"a lone CR ends a row, a lone LF stays in it",
         {},
         "a\rb\nc\r\r\n",
         "a\r\nb\nc\r\n\r\n",
         3},
        {"an empty source", {}, "", "", 0},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_source(c.source);
        RunResult result = convert("dropnord", c.switches);
        EXPECT_EQ("exit code 0", result.describe());
        EXPECT_PRED_FORMAT2(BytesEqual, c.expected, read_file(destination));
        EXPECT_EQ(finished(dropnord_banner, "", c.expected.size(), c.rows), mask_clock(result.out));
        std::filesystem::remove(destination);
    }
}

TEST_F(Dropnord, StopsAtARowOver248CharactersAndDiscardsTheDestination) {
    struct LimitCase {
        std::string name;
        std::string source_name;
    };
    write_source({"fine", std::string(249, 'x'), "never read"});
    // /dev/zero is one line without end: the run must stop at its first 249
    // bytes instead of reading on.
    for (const LimitCase& c :
         {LimitCase{"a row of 249", source}, LimitCase{"/dev/zero", "/dev/zero"}}) {
        SCOPED_TRACE(c.name);
        RunResult result =
            run_on_console("dropnord", {c.source_name, destination}, console_options());
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_EQ(dropnord_banner + "\nA ROW IN " + c.source_name +
                      " EXCEEDS 248 CHARACTERS\nFILE " + destination + " DISCARDED\n",
                  result.out);
        EXPECT_FALSE(exists(destination));
    }
}

TEST_F(Dropnord, ShowsItsHelpOnTheConsoleNotOnStandardOutput) {
    PtyOptions options = console_options();
    options.stdout_path = dir.file("stdout.txt");
    RunResult result = run_on_console("dropnord", {"?"}, options);
    EXPECT_EQ("exit code 0", result.describe());
    EXPECT_PRED_FORMAT2(BytesEqual, dropnord_banner + dropnord_help, result.out);
    EXPECT_EQ("", read_file(*options.stdout_path));
}

// ---------------------------------------------------------------------------
// Both converters

TEST_F(BothConverters, ShowTheUsageForABadCommandLine) {
    struct UsageCase {
        std::string program;
        std::vector<std::string> args;
    };
    const std::string dropnord_usage =
        dropnord_banner + "\n" + dropnord_usage_line + "   or: DROPNORD ? for instructions\n";
    const std::string bksweep_usage =
        bksweep_banner + "\n" + bksweep_usage_lines + "\n   or: BKSWEEP ? for instructions\n";
    write_source("text\r\n");
    const std::vector<UsageCase> cases = {
        {"dropnord", {source, destination, "/v"}},
        {"dropnord", {source, destination, "/n"}},
        {"dropnord", {source}},
        {"bksweep", {source}},
        {"bksweep", {source, destination, "/x"}},
        {"bksweep", {"/pn", source, destination}},
        {"bksweep", {source, destination, "/v"}},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.program + describe_args(c.args));
        RunResult result = run_on_console(c.program, c.args, console_options());
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_EQ(c.program == "dropnord" ? dropnord_usage : bksweep_usage, result.out);
        EXPECT_FALSE(exists(destination));
    }
}

TEST_F(BothConverters, WriteRowsToTheConsoleWithoutAKeyWait) {
    struct ConsoleCase {
        std::string name;
        std::string program;
        std::vector<std::string> switches;
        int rows;
        std::vector<PtyExchange> exchanges;
        /// The console between the empty line after the banner and the
        /// empty line that stands for the missing report.
        std::string expected;
    };
    const std::vector<std::string> rows = numbered_rows(50);
    const auto some_rows = [&](int from, int to) {
        return crlf_rows({rows.begin() + from - 1, rows.begin() + to});
    };
    const PtyExchange enter{key_wait, "\r"};
    const std::vector<ConsoleCase> cases = {
        {"DROPNORD", "dropnord", {}, 30, {}, some_rows(1, 30)},
        {"BKSWEEP: no progress on the console",
         "bksweep",
         {},
         30,
         {},
         echo_line(false) + some_rows(1, 30)},
        {"BKSWEEP with /m: a key wait after rows 24 and 48",
         "bksweep",
         {"/m"},
         50,
         {enter, enter},
         echo_line(false) + some_rows(1, 24) + key_wait + some_rows(25, 48) + key_wait +
             some_rows(49, 50)},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_source(std::vector<std::string>(rows.begin(), rows.begin() + c.rows));
        PtyOptions options = console_options();
        options.exchanges = c.exchanges;
        RunResult result = convert_to(c.program, "CON", c.switches, options);
        EXPECT_EQ("exit code 0", result.describe());
        const std::string& banner = c.program == "dropnord" ? dropnord_banner : bksweep_banner;
        EXPECT_EQ(banner + "\n" + c.expected + "\n" + masked_date_line, mask_clock(result.out));
    }
}

// ---------------------------------------------------------------------------
// BKSWEEP

TEST_F(Bksweep, ShowsItsHelpOnTheConsoleNotOnStandardOutput) {
    PtyOptions options = console_options();
    options.stdout_path = dir.file("stdout.txt");
    RunResult result = run_on_console("bksweep", {"?", "/n"}, options);
    EXPECT_EQ("exit code 0", result.describe());
    // The last line stays open after the blank behind "~r".
    EXPECT_PRED_FORMAT2(BytesEqual, bksweep_banner + bksweep_help, result.out);
    EXPECT_EQ("", read_file(*options.stdout_path));
}

TEST_F(Bksweep, CleansCapturedLogs) {
    const std::string noisy =
        "a\tb\x01"
        "c\x84\x81~r w3\x7F";
    const std::vector<FileCase> cases = {
        {"backspaces replayed",
         {},
         "Helo\blo, wrold\b\b\b\borld!\r\n\b\bab\b\b\bc\r\nb\x1B\bye\n\b!\r\n",
         "Hello, world!\r\nc\r\nbye!\r\n",
         3},
        {"a log of backspaces only", {}, "\b\b\b\r\n\b\r\n\b", "\r\n\r\n\r\n", 3},
        {"control bytes and bytes over 127 stay without /n", {}, noisy + "\r\n", noisy + "\r\n", 1},
        {"/n drops noise bytes and noise strings",
         {"/n"},
         noisy + "\r\nx\x86i\x8Fi xw3D\f\r\nx\x01\by\x1F\r\n",
         "abc\x84r \r\nx\x8Fi \f\r\nxy\r\n",
         3},
        {"/N is /n", {"/N"}, "~r\b\b~r\r\n", "r\r\n", 1},
        {"no line end after the last row", {}, "one\r\ntwo", "one\r\ntwo\r\n", 2},
        {"byte 26 ends the text", {"/n"}, "one\r\ntw\x1Ao\r\nthree\r\n", "one\r\ntw\r\n", 2},
        {"a lone CR ends a row, a lone LF stays in it",
         {},
         "a\rb\nc\r\r\n",
         "a\r\nb\nc\r\n\r\n",
         3},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_source(c.source);
        RunResult result = convert("bksweep", c.switches);
        EXPECT_EQ("exit code 0", result.describe());
        EXPECT_PRED_FORMAT2(BytesEqual, c.expected, read_file(destination));
        const bool noise = !c.switches.empty();
        EXPECT_EQ(
            finished(bksweep_banner, echo_line(noise) + "Working \n", c.expected.size(), c.rows),
            mask_clock(result.out));
        std::filesystem::remove(destination);
    }
}

TEST_F(Bksweep, ShowsProgressEveryHundredRows) {
    struct ProgressCase {
        int rows;
        std::string progress;
    };
    for (const ProgressCase& c : std::vector<ProgressCase>{{0, "Working \n"},
                                                           {99, "Working \n"},
                                                           {100, "Working 1 \n"},
                                                           {250, "Working 1 2 \n"}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        const std::string text = crlf_rows(numbered_rows(c.rows));
        write_source(text);
        RunResult result = convert("bksweep", {});
        EXPECT_EQ("exit code 0", result.describe());
        EXPECT_PRED_FORMAT2(BytesEqual, text, read_file(destination));
        EXPECT_EQ(finished(bksweep_banner, echo_line(false) + c.progress, text.size(),
                           static_cast<std::size_t>(c.rows)),
                  mask_clock(result.out));
        std::filesystem::remove(destination);
    }
}

TEST_F(Bksweep, WarnsOnceAboutLongRowsAndCopiesTheirFirst255Characters) {
    struct LongRow {
        int number;  // from 1
        std::size_t length;
    };
    struct WarningCase {
        std::string name;
        int rows;
        std::vector<LongRow> long_rows;
        /// The console from "Working " to the end of its line or lines.
        std::string progress;
    };
    const std::string warning = long_row_warning(source);
    const std::vector<WarningCase> cases = {
        {"row 150 of 300 and row 220 of 400",
         250,
         {{150, 300}, {220, 400}},
         "Working 1 \n" + warning + "2 \n"},
        {"row 5 of 300", 250, {{5, 300}}, "Working " + warning + "1 2 \n"},
        {"row 101: 100 rows written before it", 150, {{101, 260}}, "Working 1 " + warning + "\n"},
        {"row 102: 101 rows written before it", 150, {{102, 260}}, "Working 1 \n" + warning + "\n"},
        {"exactly 255 characters", 10, {{3, 255}}, "Working " + warning + "\n"},
        {"254 characters get no warning", 10, {{3, 254}}, "Working \n"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = numbered_rows(c.rows);
        std::vector<std::string> expected = rows;
        for (const LongRow& row : c.long_rows) {
            // The backspace shows that the row is filtered after the cut.
            rows[row.number - 1] = "ab\b" + std::string(row.length - 3, 'y');
            expected[row.number - 1] =
                std::string(1, 'a').append(std::min<std::size_t>(row.length, 255) - 3, 'y');
        }
        write_source(rows);
        RunResult result = convert("bksweep", {});
        // A row that lost bytes makes the exit code 1, after the report; a
        // row of exactly 255 lost nothing.
        const bool cut = std::any_of(c.long_rows.begin(), c.long_rows.end(),
                                     [](const LongRow& row) { return row.length > 255; });
        EXPECT_EQ(cut ? "exit code 1" : "exit code 0", result.describe());
        const std::string expected_text = crlf_rows(expected);
        EXPECT_PRED_FORMAT2(BytesEqual, expected_text, read_file(destination));
        EXPECT_EQ(finished(bksweep_banner, echo_line(false) + c.progress, expected_text.size(),
                           static_cast<std::size_t>(c.rows)),
                  mask_clock(result.out));
        std::filesystem::remove(destination);
    }
}

TEST_F(Bksweep, WritesToNulAsToAFile) {
    write_source(numbered_rows(150));
    PtyOptions options = console_options();
    // NUL exists, so it is offered for overwriting like a file.
    options.exchanges = {{"OVERWRITE (N,y)? ", "y\r"}};
    RunResult result = convert_to("bksweep", "NUL", {}, options);
    EXPECT_EQ("exit code 0", result.describe());
    EXPECT_EQ(bksweep_banner + "\n" + echo_line(false) +
                  "FILE NUL ALREADY EXISTS\nOVERWRITE (N,y)? Working 1 \n"
                  "FILE NUL READY, SIZE 0 BYTES, 150 ROWS\n" +
                  masked_date_line,
              mask_clock(result.out));
}

TEST_F(Bksweep, ReadsALineWithoutEndInBoundedMemory) {
    // A quarter of a gigabyte of zero bytes and no line end, in a sparse
    // file: like /dev/zero, but with an end. Only the first 255 bytes make a
    // row; the rest of the line is read and dropped.
    constexpr std::uintmax_t size = std::uintmax_t{1} << 28;
    write_file(source, "");
    std::filesystem::resize_file(source, size);

    RunResult result = run_on_console("bksweep", {source, destination}, console_options());

    EXPECT_EQ("exit code 1", result.describe());
    const std::string expected = std::string(255, '\0') + "\r\n";
    EXPECT_PRED_FORMAT2(BytesEqual, expected, read_file(destination));
    EXPECT_EQ(
        finished(bksweep_banner, echo_line(false) + "Working " + long_row_warning(source) + "\n",
                 expected.size(), 1),
        mask_clock(result.out));
    EXPECT_EQ(size, std::filesystem::file_size(source));
    rusage usage{};
    ASSERT_EQ(0, ::getrusage(RUSAGE_CHILDREN, &usage));
    EXPECT_LT(usage.ru_maxrss, 128 * 1024) << "peak resident set of a child, in KiB";
}

TEST_F(Bksweep, RunsWithoutATerminal) {
    struct AnswerCase {
        std::string answers;
        std::string dialogue;
        int exit_code;
    };
    const std::string text = "ab\bc\r\n";
    const std::string old = "old\r\n";
    write_file(source, text);
    // At the end of the input the question takes its default, no, and the
    // destination stays as it was.
    for (const AnswerCase& c : {AnswerCase{"y\n", "y\n", 0}, AnswerCase{"", "\n", 1}}) {
        SCOPED_TRACE("answers: " + c.answers);
        write_file(destination, old);
        RunResult result = run_without_terminal("bksweep", {source, destination}, c.answers);
        EXPECT_EQ("exit code " + std::to_string(c.exit_code), result.describe());
        EXPECT_EQ("", result.out);
        std::string expected = bksweep_banner + "\n" + echo_line(false) + "FILE " + destination +
                               " ALREADY EXISTS\nOVERWRITE (N,y)? " + c.dialogue;
        if (c.exit_code == 0)
            expected += "Working \n" + ready_line(destination, 4, 1) + masked_date_line;
        EXPECT_EQ(expected, mask_clock(result.err));
        EXPECT_EQ(c.exit_code == 0 ? "ac\r\n" : old, read_file(destination));
        EXPECT_EQ(text, read_file(source));
    }
}

// ---------------------------------------------------------------------------
// A full disk

/// The console after the banner up to where a full disk stops the run, for
/// each converter, given what BKSWEEP's progress shows by then.
std::string before_failure(std::string_view program, std::string_view progress) {
    if (program == "dropnord") return "\n";
    return std::string("\n").append(echo_line(false)).append("Working ").append(progress);
}

std::string disk_full_messages(std::string_view program, const std::string& destination) {
    return "ERROR IN WRITING TO " + destination + "\n" +
           (program == "dropnord" ? std::string("THE DISK IS FULL, FILE DISCARDED")
                                  : "THE DISK IS FULL, " + destination + " DISCARDED") +
           "\n";
}

const std::string& banner_of(std::string_view program) {
    return program == "dropnord" ? dropnord_banner : bksweep_banner;
}

TEST_F(DiskFull, DuringTheCopyDiscardsTheDestination) {
    // Rows of 50 bytes. The block that does not fit under the limit fails;
    // the rows that end in front of its last byte were counted.
    struct LimitCase {
        int rows;
        std::uint64_t limit;
        std::string progress;
    };
    const LimitCase cases[] = {
        // The second 4096-byte block, written with row 164.
        {300, 5000, "1 "},
        // Block 13 of many that go out together: rows 1 to 1064 counted.
        {3000, 50000, "1 2 3 4 5 6 7 8 9 10 "},
    };
    for (const LimitCase& c : cases) {
        write_source(letter_rows(c.rows, 48));
        PtyOptions options = console_options();
        options.child.file_size_limit = c.limit;
        for (std::string_view program : {"dropnord", "bksweep"}) {
            SCOPED_TRACE(std::string(program) + ", limit " + std::to_string(c.limit));
            RunResult result = convert(program, {}, options);
            EXPECT_EQ("exit code 101", result.describe());
            EXPECT_EQ(banner_of(program) + before_failure(program, c.progress) +
                          disk_full_messages(program, destination),
                      result.out);
            EXPECT_FALSE(exists(destination));
        }
    }
}

TEST_F(DiskFull, EmptyRowsInBulkAreCountedAsRowByRow) {
    // 60000 lone CRs become rows of two bytes, 2048 to a block. Block 13
    // fails: rows 1 to 24576 went out, and of its rows the 2047 in front of
    // the one that fills it were counted.
    write_source(std::string(60000, '\r'));
    std::string progress;
    for (int hundreds = 1; hundreds <= 266; ++hundreds) progress += std::to_string(hundreds) + " ";
    PtyOptions options = console_options();
    options.child.file_size_limit = 50000;
    RunResult result = convert("bksweep", {}, options);
    EXPECT_EQ("exit code 101", result.describe());
    EXPECT_EQ(banner_of("bksweep") + before_failure("bksweep", progress) +
                  disk_full_messages("bksweep", destination),
              result.out);
    EXPECT_FALSE(exists(destination));
}

TEST_F(DiskFull, OnASmallFileSystemDiscardsTheDestination) {
    SmallTmpfs disk(dir.file("disk"), 16);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    // 50000 bytes of rows for 16 KiB: the disk is full before row 100.
    write_source(letter_rows(200, 248));
    const std::string target = dir.file("disk/clean.txt");
    for (std::string_view program : {"dropnord", "bksweep"}) {
        SCOPED_TRACE(program);
        RunResult result = convert_to(program, target, {});
        EXPECT_EQ("exit code 101", result.describe());
        EXPECT_EQ(
            banner_of(program) + before_failure(program, "") + disk_full_messages(program, target),
            result.out);
        EXPECT_FALSE(exists(target));
    }
}

TEST_F(DiskFull, AtTheFinalCloseKeepsWhatWasWritten) {
    // 14000 bytes of rows under a limit of 13000: three whole blocks fit, and
    // only the last, written at the close, is cut.
    const std::vector<std::string> rows = letter_rows(140, 98);
    write_source(rows);
    constexpr std::size_t limit = 13000;
    PtyOptions options = console_options();
    options.child.file_size_limit = limit;
    struct CloseCase {
        std::string program;
        std::string messages;
    };
    const std::vector<CloseCase> cases = {
        // The messages continue the progress line.
        {"bksweep", "FAILED TO CLOSE " + destination +
                        " PROPERLY\n"
                        "DISK FULL(?), FILE MAY BE TRUNCATED\n"},
        // DROPNORD has no messages of its own for this: the fatal report.
        {"dropnord", "I/O ERROR 101 WRITING " + destination + "\n"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.program);
        RunResult result = convert(c.program, {}, options);
        EXPECT_EQ("exit code 101", result.describe());
        EXPECT_EQ(banner_of(c.program) + before_failure(c.program, "1 ") + c.messages, result.out);
        EXPECT_PRED_FORMAT2(BytesEqual, crlf_rows(rows).substr(0, limit), read_file(destination));
        std::filesystem::remove(destination);
    }
}

}  // namespace
}  // namespace nordtext::test
