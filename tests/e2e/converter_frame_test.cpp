// End-to-end tests of the converter frame, watched through LIFTNORD (and
// DROPNORD where it shows a rule better): how the source is cut into rows
// and a row over the limit discards the destination, the overwrite
// question, the console as destination (key waits, paging, UTF-8) and as
// a typed source, devices, refused names and files, runs without a
// terminal, a full disk and file modes. LIFTNORD's own table, switches and
// help screen are tested in liftnord_test.cpp.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

// ---------------------------------------------------------------------------
// Rows

using ConverterFrameRows = LiftnordTest;

TEST_F(ConverterFrameRows, CutsTheSourceIntoRowsEachEndedByCrLf) {
    std::string all_bytes_low;
    for (int c = 0; c < 128; ++c) {
        if (c != '\r' && c != 26) all_bytes_low += static_cast<char>(c);
    }
    std::string all_bytes_high;
    for (int c = 128; c < 256; ++c) all_bytes_high += static_cast<char>(c);
    std::string low_translated = all_bytes_low;
    for (char& c : low_translated) {
        static const std::string from = "[\\]{|}";
        static const std::string to = "\x8E\x99\x8F\x84\x94\x86";
        if (auto i = from.find(c); i != std::string::npos) c = to[i];
    }
    // The CR of row 41 is the last byte of the first 4096-byte read and its
    // LF the first of the next.
    const std::string across_reads =
        letter_lines(40, 100) + letter_lines(1, 15) + letter_lines(60, 200);

    struct RowCase {
        std::string name;
        std::string source;
        std::string destination;
        std::size_t rows;
    };
    const std::vector<RowCase> cases = {
        {"a row of 248 characters is copied", std::string(248, 'x') + "\r\n",
         std::string(248, 'x') + "\r\n", 1},
        {"byte 26 ends the text in the middle of a row", "a\r\nb[c" + eof_mark + "d\r\ne\r\n",
         std::string("a\r\nb\x8E") + "c\r\n", 2},
        {"the last row has no line end", "a{\r\nb}", "a\x84\r\nb\x86\r\n", 2},
        {"a lone CR ends a row; CR CR LF gives an empty row", "a\rb\r\r\nc\r\n",
         "a\r\nb\r\n\r\nc\r\n", 4},
        {"a lone LF is a byte of the row", "a\nb|\n", "a\nb\x94\n\r\n", 1},
        {"an empty source", "", "", 0},
        {"bytes 0 to 255: only the six brackets change", all_bytes_low + "\r\n" + all_bytes_high,
         low_translated + "\r\n" + all_bytes_high + "\r\n", 2},
        {"rows across the reads of the source", across_reads, across_reads, 101},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        put("a.txt", c.source);
        std::filesystem::remove(at("b.txt"));
        RunResult result = run({"a.txt", "b.txt"});
        EXPECT_EQ(result.describe(), "exit code 0");
        EXPECT_BYTES(c.destination, read_file(at("b.txt")));
        EXPECT_BYTES(liftnord_opening() + ready_report(at("b.txt"), c.destination.size(), c.rows),
                     mask_clock(result.out));
    }
}

TEST_F(ConverterFrameRows, RowOverTheLimitStopsTheRunAndDiscardsTheDestination) {
    struct LongRowCase {
        std::string name;
        std::optional<std::string> source;  // written to a.txt
        std::string source_arg;
        std::string source_name;  // as the message names it
    };
    const std::vector<LongRowCase> cases = {
        {"249 characters", std::string(249, 'x') + "\r\n", "a.txt", "{dir}/a.txt"},
        {"300 characters after a good row", "ok\r\n" + std::string(300, 'y') + "\r\nz\r\n", "a.txt",
         "{dir}/a.txt"},
        {"LF-only text reads as one long row", letter_lines(30, 9, "\n"), "a.txt", "{dir}/a.txt"},
        {"after many rows already written to the disk",
         letter_lines(3000, 10) + std::string(249, 'x') + "\r\n", "a.txt", "{dir}/a.txt"},
        {"/dev/zero: a row that never ends", std::nullopt, "/dev/zero", "/dev/zero"},
    };
    for (const LongRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(at("b.txt"));
        if (c.source) put("a.txt", *c.source);
        RunResult result = run({c.source_arg, "b.txt"});
        EXPECT_EQ(result.describe(), "exit code 1");
        EXPECT_BYTES(liftnord_opening() + "A ROW IN " + in_dir(c.source_name, here) +
                         " EXCEEDS 248 CHARACTERS\n" + "FILE " + at("b.txt") + " DISCARDED\n",
                     result.out);
        EXPECT_FALSE(exists(at("b.txt")));
    }
}

TEST_F(ConverterFrameRows, FifoSourceEndsAtByte26EvenWhileItsWriterStaysOpen) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0) << std::strerror(errno);
    // Held open for writing (and reading, so that opening does not wait):
    // the program must stop at byte 26, not wait for the end of the pipe.
    int fd = ::open(at("pipe").c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string text = "a[\r\nb]\r\n" + eof_mark + "after the mark\r\n";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    RunResult result = run({"pipe", "b.txt"});
    ::close(fd);
    EXPECT_EQ(result.describe(), "exit code 0");
    EXPECT_BYTES("a\x8E\r\nb\x8F\r\n", read_file(at("b.txt")));
    EXPECT_BYTES(liftnord_opening() + ready_report(at("b.txt"), 8, 2), mask_clock(result.out));
}

TEST_F(ConverterFrameRows, OnlyARegularFileIsRemovedWhenTheRunStops) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0) << std::strerror(errno);
    // The test's own reader lets the program open the FIFO; nothing it reads
    // may wait.
    int fd = ::open(at("pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    put("a.txt", "ok\r\n" + std::string(249, 'x') + "\r\n");
    RunResult result = run({"a.txt", "pipe"}, overwrite_answers({"y\r"}));
    std::string arrived(64, '\0');
    arrived.resize(
        static_cast<std::size_t>(std::max<ssize_t>(::read(fd, arrived.data(), arrived.size()), 0)));
    ::close(fd);
    EXPECT_EQ(result.describe(), "exit code 1");
    EXPECT_BYTES(liftnord_opening() + "FILE " + at("pipe") + " ALREADY EXISTS\n" +
                     overwrite_prompt + "A ROW IN " + at("a.txt") + " EXCEEDS 248 CHARACTERS\n" +
                     "FILE " + at("pipe") + " DISCARDED\n",
                 result.out);
    EXPECT_EQ(arrived, "");  // the buffered row was dropped, not written
    struct stat st;
    ASSERT_EQ(::stat(at("pipe").c_str(), &st), 0) << "the FIFO was removed";
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// ---------------------------------------------------------------------------
// The overwrite question

using ConverterFrameOverwrite = LiftnordTest;

TEST_F(ConverterFrameOverwrite, AcceptsOnlyASingleYOrNWithNoAsDefault) {
    const std::string source = "a[b\r\n";
    const std::string converted = std::string("a\x8E") + "b\r\n";
    const std::string old = "old\r\n";
    struct AnswerCase {
        std::string name;
        std::vector<std::string> typed;
        std::string after_question;  // what follows "FILE ... ALREADY EXISTS"
        bool overwritten;
        int exit_code;
    };
    const std::vector<AnswerCase> cases = {
        {"Enter alone is no", {"\r"}, overwrite_prompt, false, 1},
        {"n", {"n\r"}, overwrite_prompt, false, 1},
        {"y", {"y\r"}, overwrite_prompt + ready_report(at("b.txt"), converted.size(), 1), true, 0},
        {"Y", {"Y\r"}, overwrite_prompt + ready_report(at("b.txt"), converted.size(), 1), true, 0},
        {"yes rings the bell and asks again, then n",
         {"yes\r", "n\r"},
         overwrite_prompt + bell + overwrite_prompt,
         false,
         1},
        {"a leading blank and a doubled letter are refused, then y",
         {" y\r", "yy\r", "y\r"},
         overwrite_prompt + bell + overwrite_prompt + bell + overwrite_prompt +
             ready_report(at("b.txt"), converted.size(), 1),
         true,
         0},
    };
    put("a.txt", source);
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        put("b.txt", old);
        RunResult result = run({"a.txt", "b.txt"}, overwrite_answers(c.typed));
        EXPECT_EQ(result.describe(), "exit code " + std::to_string(c.exit_code));
        EXPECT_BYTES(
            liftnord_opening() + "FILE " + at("b.txt") + " ALREADY EXISTS\n" + c.after_question,
            mask_clock(result.out));
        EXPECT_BYTES(c.overwritten ? converted : old, read_file(at("b.txt")));
        EXPECT_BYTES(source, read_file(at("a.txt")));
    }
}

TEST_F(ConverterFrameOverwrite, DiscardsKeysTypedBeforeTheQuestion) {
    put("a.txt", "a\r\n");
    put("b.txt", "old\r\n");
    // The "y" typed together with the Enter that ends the disk-change pause
    // waits in the terminal until the question throws it away.
    RunResult result =
        run({"a.txt", "b.txt", "/p"}, {{key_wait, "\ry\r"}, {overwrite_prompt, "n\r"}});
    EXPECT_EQ(result.describe(), "exit code 1");
    std::string expected = liftnord_opening();
    expected.insert(liftnord_banner().size() + 1, "Change the disk if necessary, " + key_wait);
    EXPECT_BYTES(expected + "FILE " + at("b.txt") + " ALREADY EXISTS\n" + overwrite_prompt,
                 result.out);
    EXPECT_BYTES("old\r\n", read_file(at("b.txt")));
}

TEST_F(ConverterFrameOverwrite, AnswerUsesTheTerminalsOwnLineEditing) {
    put("a.txt", "a}\r\n");
    put("b.txt", "old\r\n");
    PtyOptions options = keyboard_input();
    options.cooked = true;
    // "x", erased with DEL, then "y": the program sees the line "y".
    RunResult result = run({"a.txt", "b.txt"}, overwrite_answers({"x\x7fy\r"}), options);
    EXPECT_EQ(result.describe(), "exit code 0");
    EXPECT_BYTES("a\x86\r\n", read_file(at("b.txt")));
    EXPECT_EQ(result.out.find(bell), std::string::npos) << "the answer was refused";
    EXPECT_NE(result.out.find("FILE " + at("b.txt") + " READY"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The console and the other devices, as destination and as source

using ConverterFrameConsole = LiftnordTest;

TEST_F(ConverterFrameConsole, RowsGoToTheTerminalAfterAKeyWaitAndPageWithM) {
    std::string source;
    std::vector<std::string> shown;
    for (int i = 1; i <= 50; ++i) {
        source += "Row " + std::to_string(i) + " {}\r\n";
        shown.push_back("Row " + std::to_string(i) + " \x84\x86");
    }
    put("a.txt", source);
    auto rows = [&](std::size_t from, std::size_t to) {
        return crlf_rows(std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(from),
                                                  shown.begin() + static_cast<std::ptrdiff_t>(to)));
    };
    struct ConsoleCase {
        std::string name;
        std::vector<std::string> args;
        int key_waits;
        std::string screen;  // after the switch echo
    };
    const std::vector<ConsoleCase> cases = {
        {"without /m one wait before the rows", {"a.txt", "CON"}, 1, key_wait + rows(0, 50)},
        {"with /m a pause after rows 24 and 48",
         {"a.txt", "con", "/m"},
         3,
         key_wait + rows(0, 24) + key_wait + rows(24, 48) + key_wait + rows(48, 50)},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run(c.args, enter_at_key_waits(c.key_waits));
        EXPECT_EQ(result.describe(), "exit code 0");
        // No report for a device: the line is ended empty before the date.
        EXPECT_BYTES(liftnord_opening() + c.screen + "\n" + masked_date_line,
                     mask_clock(result.out));
    }
}

TEST_F(ConverterFrameConsole, LongRowToTheTerminalDiscardsNothing) {
    put("a.txt", "ok[\r\n" + std::string(249, 'x') + "\r\n");
    RunResult result = run({"a.txt", "CON"}, enter_at_key_waits(1));
    EXPECT_EQ(result.describe(), "exit code 1");
    EXPECT_BYTES(liftnord_opening() + key_wait + "ok\x8E\r\n" + "A ROW IN " + at("a.txt") +
                     " EXCEEDS 248 CHARACTERS\n",
                 result.out);
}

TEST_F(ConverterFrameConsole, Utf8TerminalShowsTheKeyWaitAndLettersAsUtf8) {
    put("a.txt", "[Hej]\r\n");
    RunResult result =
        run({"a.txt", "CON"}, {{"To continue: press ", "\r"}}, keyboard_input(utf8_locale));
    EXPECT_EQ(result.describe(), "exit code 0");
    EXPECT_BYTES(liftnord_opening() + "To continue: press \u00AB\u2550\u255D" +
                     "\u00C4Hej\u00C5\r\n" + "\n" + masked_date_line,
                 mask_clock(result.out));
}

TEST_F(ConverterFrameConsole, TypedLinesAreRowsEndedByEnterUntilCtrlD) {
    // On the terminal's usual line mode Enter types a lone LF; each ends a
    // row, and Ctrl-D at the start of a line ends the source.
    const std::string long_row(100, 'x');
    PtyOptions options = keyboard_input();
    options.cooked = true;
    RunResult result = run({"CON", "b.txt"},
                           {{"Control character translation is OFF",
                             "ab{\r" + long_row + "\r" + long_row + "\r" + long_row + "\r\r\x04"}},
                           options);
    EXPECT_EQ(result.describe(), "exit code 0");
    const std::string rows = crlf_rows({"ab\x84", long_row, long_row, long_row, ""});
    EXPECT_BYTES(rows, read_file(at("b.txt")));
    EXPECT_NE(result.out.find("FILE " + at("b.txt") + " READY, SIZE " +
                              std::to_string(rows.size()) + " BYTES, 5 ROWS"),
              std::string::npos)
        << result.out;
}

TEST_F(ConverterFrameConsole, TextTypedOnAUtf8TerminalArrivesAsCodePage437) {
    // "äÖ" and a character code page 437 lacks, as a UTF-8 terminal sends
    // them: DROPNORD flattens the letters, the other became "?".
    PtyOptions options = keyboard_input(utf8_locale);
    options.cooked = true;
    options.input = "\u00E4\u00D6\u20AC{\r\x04";
    options.child.working_directory = here;
    RunResult result = run_on_console("dropnord", {"CON", "b.txt"}, options);
    EXPECT_EQ(result.describe(), "exit code 0");
    EXPECT_BYTES("aO?{\r\n", read_file(at("b.txt")));
}

TEST_F(ConverterFrameConsole, NulAlwaysExistsAndGetsTheReport) {
    put("a.txt", "a\r\nb\r\n");
    RunResult result = run({"a.txt", "NUL"}, overwrite_answers({"y\r"}));
    EXPECT_EQ(result.describe(), "exit code 0");
    EXPECT_BYTES(liftnord_opening() + "FILE NUL ALREADY EXISTS\n" + overwrite_prompt +
                     "FILE NUL READY, SIZE 0 BYTES, 2 ROWS\n" + masked_date_line,
                 mask_clock(result.out));
}

TEST_F(ConverterFrameConsole, MissingPrinterIsADriveNotReady) {
    if (exists("/dev/lp0")) GTEST_SKIP() << "this host has a printer device /dev/lp0";
    put("a.txt", "a\r\n");
    RunResult result = run({"a.txt", "prn"});
    EXPECT_EQ(result.describe(), "exit code 152");
    EXPECT_BYTES(liftnord_opening() + "FILE ACCESS TO prn DENIED\n" +
                     "ZETRON 5.0 RUN-TIME ERROR NUMBER 152\n",
                 result.out);
}

// ---------------------------------------------------------------------------
// Refused names and files

using ConverterFrameRefusals = LiftnordTest;

TEST_F(ConverterFrameRefusals, RefusesUnusableSourcesAndDestinations) {
    const std::string source = "a\r\n";
    put("x.txt", source);
    std::filesystem::create_directory(at("sub"));
    std::string deep;
    for (int i = 0; i < 2046; ++i) deep += "d/";
    struct RefusalCase {
        std::string name;
        std::vector<std::string> args;
        std::string message;  // "{dir}" stands for the scratch directory
        int exit_code;
    };
    const std::vector<RefusalCase> cases = {
        {"missing source", {"none.txt", "b.txt"}, "FILE {dir}/none.txt NOT FOUND", 2},
        {"source in a missing directory",
         {"nodir/a.txt", "b.txt"},
         "PATH {dir}/nodir/ NOT FOUND",
         3},
        {"source path through a file", {"x.txt/a.txt", "b.txt"}, "PATH {dir}/x.txt/ NOT FOUND", 3},
        {"a 4096-byte source path",
         {deep + "x.txt", "b.txt"},
         "PATH {dir}/" + deep + " NOT FOUND",
         3},
        {"source is a directory", {"sub", "b.txt"}, "{dir}/sub IS A DIRECTORY", 5},
        {"underscore",
         {"MY_FILE.TXT", "b.txt"},
         "CHARACTER _ NOT ALLOWED IN FILENAME MY_FILE.TXT",
         1},
        {"backslash", {"a\\b.txt", "b.txt"}, "CHARACTER \\ NOT ALLOWED IN FILENAME a\\b.txt", 1},
        {"a byte that is not UTF-8",
         {"x\xE4.txt", "b.txt"},
         "CHARACTER \xE4 NOT ALLOWED IN FILENAME x\xE4.txt",
         1},
        {"base name too long", {"ABCDEFGHI.TXT", "b.txt"}, "FILENAME ABCDEFGHI.TXT TOO LONG", 1},
        {"destination extension too long",
         {"x.txt", "README.TEXT"},
         "EXTENSION MUST NOT EXCEED THREE CHARACTERS",
         1},
        {"destination ends in a slash", {"x.txt", "sub/"}, "NO FILENAME", 1},
        {"question mark as destination",
         {"x.txt", "?"},
         "CHARACTER ? NOT ALLOWED IN FILENAME ?",
         1},
        {"destination is a directory",
         {"x.txt", "sub"},
         "FILE ACCESS TO {dir}/sub DENIED\nFILE IS READ-ONLY OR DISK IS FULL",
         5},
        {"destination in a missing directory",
         {"x.txt", "nodir/b.txt"},
         "FILE ACCESS TO {dir}/nodir/b.txt DENIED\nZETRON 5.0 RUN-TIME ERROR NUMBER 3",
         3},
        {"a source that fails to read: the fatal report",
         {"/proc/self/mem", "b.txt"},
         "I/O ERROR 162 READING /proc/self/mem",
         162},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run(c.args);
        EXPECT_EQ(result.describe(), "exit code " + std::to_string(c.exit_code));
        EXPECT_BYTES(liftnord_opening() + in_dir(c.message, here) + "\n", result.out);
        EXPECT_BYTES(source, read_file(at("x.txt")));
        if (c.exit_code != 162) {
            EXPECT_FALSE(exists(at("b.txt")));
        }
        std::filesystem::remove(at("b.txt"));
    }
}

TEST_F(ConverterFrameRefusals, SameFileUnderAnotherNameIsRefusedAndLeftAlone) {
    const std::string source = "keep [me]\r\n";
    put("x.txt", source);
    struct SameCase {
        std::string name;
        std::function<void(const std::string& dir)> make;
        std::vector<std::string> args;
        std::string source_name;
    };
    const std::vector<SameCase> cases = {
        {"a hard link",
         [](const std::string& d) {
             std::filesystem::create_hard_link(d + "/x.txt", d + "/h.txt");
         },
         {"x.txt", "h.txt"},
         "x.txt"},
        {"a symbolic link as destination",
         [](const std::string& d) { std::filesystem::create_symlink("x.txt", d + "/s.txt"); },
         {"x.txt", "s.txt"},
         "x.txt"},
        {"a symbolic link as source",
         [](const std::string& d) { std::filesystem::create_symlink("x.txt", d + "/s.txt"); },
         {"s.txt", "x.txt"},
         "s.txt"},
        {"through a linked directory",
         [](const std::string& d) { std::filesystem::create_directory_symlink(".", d + "/here"); },
         {"x.txt", "here/x.txt"},
         "x.txt"},
        {"./x.txt and x.txt", [](const std::string&) {}, {"./x.txt", "x.txt"}, "x.txt"},
        {"relative and absolute",
         [](const std::string&) {},
         {"x.txt", "{dir}/sub/../x.txt"},
         "x.txt"},
    };
    std::filesystem::create_directory(at("sub"));
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* link : {"h.txt", "s.txt", "here"}) std::filesystem::remove(at(link));
        c.make(here);
        RunResult result = run(in_dir(c.args, here));
        EXPECT_EQ(result.describe(), "exit code 1");
        EXPECT_BYTES(liftnord_opening() + "SAME SOURCE AND DESTINATION " + at(c.source_name) + "\n",
                     result.out);
        EXPECT_BYTES(source, read_file(at("x.txt")));
    }
}

// ---------------------------------------------------------------------------
// Without a terminal

using ConverterFrameNoTerminal = LiftnordTest;

TEST_F(ConverterFrameNoTerminal, TextsGoToStandardErrorAndAnswersComeFromStandardInput) {
    const std::string converted = "a\x8E\r\n";
    struct DetachedCase {
        std::string name;
        std::vector<std::string> args;
        std::optional<std::string> existing;  // b.txt before the run
        std::string input;
        std::string texts;  // after the switch echo
        std::string destination;
        int exit_code;
    };
    const std::vector<DetachedCase> cases = {
        {"a plain run",
         {"a.txt", "b.txt"},
         std::nullopt,
         "",
         ready_report(at("b.txt"), 4, 1),
         converted,
         0},
        {"y from standard input overwrites",
         {"a.txt", "b.txt"},
         "old\r\n",
         "y\n",
         "FILE " + at("b.txt") + " ALREADY EXISTS\n" + overwrite_prompt + "y\n" +
             ready_report(at("b.txt"), 4, 1),
         converted,
         0},
        {"end of input is no",
         {"a.txt", "b.txt"},
         "old\r\n",
         "",
         "FILE " + at("b.txt") + " ALREADY EXISTS\n" + overwrite_prompt + "\n",
         "old\r\n",
         1},
        {"an invalid answer, then end of input",
         {"a.txt", "b.txt"},
         "old\r\n",
         "yes\n",
         "FILE " + at("b.txt") + " ALREADY EXISTS\n" + overwrite_prompt + "yes\n" + bell +
             overwrite_prompt + "\n",
         "old\r\n",
         1},
        {"CON as source without a terminal keeps a lone LF inside its row",
         {"CON", "b.txt"},
         std::nullopt,
         "a\nb}\r\n",
         ready_report(at("b.txt"), 6, 1),
         "a\nb\x86\r\n",
         0},
        {"CON as source reads standard input up to byte 26",
         {"CON", "b.txt"},
         std::nullopt,
         "x}\r\ny" + eof_mark + "z\r\n",
         ready_report(at("b.txt"), 7, 2),
         "x\x86\r\ny\r\n",
         0},
    };
    put("a.txt", "a[\r\n");
    for (const DetachedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(at("b.txt"));
        if (c.existing) put("b.txt", *c.existing);
        RunResult result = run_detached(c.args, c.input);
        EXPECT_EQ(result.describe(), "exit code " + std::to_string(c.exit_code));
        EXPECT_EQ(result.out, "");
        EXPECT_BYTES(liftnord_opening() + c.texts, mask_clock(result.err));
        EXPECT_BYTES(c.destination, read_file(at("b.txt")));
    }
}

TEST_F(ConverterFrameNoTerminal, KeyWaitReturnsAtEndOfInputAndRowsGoToStandardError) {
    put("a.txt", "a[\r\nb\r\n");
    RunResult result = run_detached({"a.txt", "CON", "/m", "/p"}, "");
    EXPECT_EQ(result.describe(), "exit code 0");
    EXPECT_EQ(result.out, "");
    std::string expected = liftnord_opening();
    expected.insert(liftnord_banner().size() + 1,
                    "Change the disk if necessary, " + key_wait + "\n");
    EXPECT_BYTES(expected + key_wait + "\n" + "a\x8E\r\nb\r\n" + "\n" + masked_date_line,
                 mask_clock(result.err));
}

// ---------------------------------------------------------------------------
// A full disk

using ConverterFrameDiskFull = LiftnordTest;

/// What a run shows when the disk fills under `destination`.
std::string disk_full_texts(const std::string& destination) {
    return liftnord_opening() + "ERROR IN WRITING TO " + destination + "\n" +
           "THE DISK IS FULL, FILE DISCARDED\n";
}

TEST_F(ConverterFrameDiskFull, FileSizeLimitDiscardsTheDestination) {
    put("a.txt", letter_lines(1000, 48));  // 50 000 bytes
    PtyOptions options = keyboard_input();
    options.child.file_size_limit = 10000;
    RunResult result = run({"a.txt", "b.txt"}, {}, options);
    EXPECT_EQ(result.describe(), "exit code 101");
    EXPECT_BYTES(disk_full_texts(at("b.txt")), result.out);
    EXPECT_FALSE(exists(at("b.txt")));
}

TEST_F(ConverterFrameDiskFull, FullTmpfsDiscardsTheDestination) {
    SmallTmpfs disk(at("small"), 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a 64 KB tmpfs here: " << disk.error();
    put("a.txt", letter_lines(2000, 98));  // 200 000 bytes
    RunResult result = run({"a.txt", "small/b.txt"});
    EXPECT_EQ(result.describe(), "exit code 101");
    EXPECT_BYTES(disk_full_texts(at("small/b.txt")), result.out);
    EXPECT_FALSE(exists(at("small/b.txt")));
}

// ---------------------------------------------------------------------------
// File modes, as a user that they bind (root ignores them)

using ConverterFrameFileModes = LiftnordTest;

/// Why the program cannot be run as user 65534 here; nullopt when it can.
std::optional<std::string> cannot_run_as_nobody(const std::optional<std::string>& setpriv) {
    if (::geteuid() != 0) return "only root can run the program as another user";
    if (!setpriv) return "setpriv is not installed";
    // With no arguments the program shows its usage and ends with 1.
    std::vector<std::string> args = as_nobody;
    args.push_back(program_path("liftnord"));
    RunOptions options = file_input();
    options.new_session = true;
    RunResult result = run_program(*setpriv, args, "", options);
    if (result.exit_code != 1 || result.err.find("Usage: LIFTNORD") == std::string::npos) {
        return "user 65534 cannot run " + program_path("liftnord") + " (" + result.describe() +
               "): " + result.err;
    }
    return std::nullopt;
}

TEST_F(ConverterFrameFileModes, ReadOnlyDestinationAndUnreadableSourceAreRefused) {
    const std::optional<std::string> setpriv = find_setpriv();
    if (std::optional<std::string> reason = cannot_run_as_nobody(setpriv)) {
        GTEST_SKIP() << *reason;
    }

    ASSERT_EQ(::chmod(here.c_str(), 0755), 0);
    put("a.txt", "a\r\n");
    ASSERT_EQ(::chmod(at("a.txt").c_str(), 0644), 0);
    put("ro.txt", "old\r\n");
    ASSERT_EQ(::chmod(at("ro.txt").c_str(), 0444), 0);
    put("secret.txt", "s\r\n");
    ASSERT_EQ(::chmod(at("secret.txt").c_str(), 0600), 0);

    struct ModeCase {
        std::string name;
        std::vector<std::string> args;
        std::vector<PtyExchange> steps;
        std::string texts;  // after the switch echo
        std::string checked;
        std::optional<std::string> content;  // of `checked` afterwards
    };
    const std::vector<ModeCase> cases = {
        {"read-only destination",
         {"a.txt", "ro.txt"},
         overwrite_answers({"y\r"}),
         "FILE " + at("ro.txt") + " ALREADY EXISTS\n" + overwrite_prompt + "FILE ACCESS TO " +
             at("ro.txt") + " DENIED\n" + "FILE IS READ-ONLY OR DISK IS FULL\n",
         "ro.txt",
         "old\r\n"},
        {"destination in a directory the user cannot write",
         {"a.txt", "b.txt"},
         {},
         "FILE ACCESS TO " + at("b.txt") + " DENIED\n" + "FILE IS READ-ONLY OR DISK IS FULL\n",
         "b.txt",
         std::nullopt},
        {"unreadable source",
         {"secret.txt", "b.txt"},
         {},
         "FILE " + at("secret.txt") + " IS NOT AVAILABLE\n" +
             "ZETRON 5.0 RUN-TIME ERROR NUMBER 5\n",
         "secret.txt",
         "s\r\n"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = as_nobody;
        args.push_back(program_path("liftnord"));
        args.insert(args.end(), c.args.begin(), c.args.end());
        PtyOptions options = keyboard_input();
        options.child.working_directory = here;
        options.exchanges = c.steps;
        RunResult result = run_on_pty(*setpriv, args, options);
        EXPECT_EQ(result.describe(), "exit code 5");
        EXPECT_BYTES(liftnord_opening() + c.texts, result.out);
        if (c.content) {
            EXPECT_BYTES(*c.content, read_file(at(c.checked)));
        } else {
            EXPECT_FALSE(exists(at(c.checked)));
        }
    }
}

}  // namespace
}  // namespace nordtext::test
